// The library's own bytes per live QxObject: the class value and the
// instance cell that holds it (one heap block per script instance).
#include <cstdio>

#include "binding/instance.hpp"
#include "src/char/qx_object.hpp"

int main() {
    std::printf("RESULT|memory|QxObject class value (bytes)|%zu|%d\n", sizeof(qx::QxObject), 160);
    std::printf("RESULT|memory|QxObject instance cell, value included (bytes)|%zu|%d\n",
                sizeof(qx::binding::InstanceCell<qx::QxObject>), 160);
    return 0;
}

// The QxObject tests' helper on top of physics_support.hpp.
#pragma once

#include "src/char/qx_object.hpp"
#include "tests/unit/physics_support.hpp"

namespace qx::test {

// An object whose every state field differs from a new one, so that an
// overwritten field shows.
inline QxObject busy_object() {
    QxObject object = QxObject::create(nullptr);
    object.state = busy_state();
    return object;
}

}  // namespace qx::test

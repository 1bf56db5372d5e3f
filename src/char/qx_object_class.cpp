// What QxObject registers with the engine: the property "id" and its 36
// methods, in registration order (the table is in qx_object_methods.hpp).
#include "binding/class.hpp"
#include "src/char/object_variant.hpp"
#include "src/char/qx_object.hpp"
#include "src/char/qx_object_methods.hpp"

namespace qx {

void QxObject::register_properties(binding::ClassBuilder<QxObject>& builder) {
    builder.int_property<&QxObject::get_id, &QxObject::set_id>("id", 1);
}

void QxObject::register_methods(binding::ClassBuilder<QxObject>& builder) {
    builder.methods<qx_object_methods>();
}

}  // namespace qx

/*
 * Takes an object pointer out of an engine value and, for a reference-counted object, a count that
 * keeps it alive; counted_ records that count, passes on with a move and tells the destructor to
 * give it back.
 */
#include "binding/object.hpp"

#include <string>

#include "binding/api.hpp"
#include "binding/text.hpp"

namespace qx::binding {

ObjectRef ObjectRef::from(const Variant& value, Location where) {
    const int type = api.variant_get_type(value.get());
    if (type != type_object) fail(unwrap_err_text, type_mismatch_text(type_object, type), where);
    godot_object* object = api.variant_as_object(value.get());
    if (object == nullptr) fail(unwrap_err_text, "invalid variant: the object is null", where);
    bool counted = false;
    if (is_reference(object)) {
        godot_bool taken = false;
        api.method_bind_ptrcall(method_binds.reference_reference, object, nullptr, &taken);
        // False when the engine took no count; the destructor then gives none back.
        counted = taken;
    }
    return ObjectRef(object, counted);
}

ObjectRef::ObjectRef(ObjectRef&& other) noexcept
    : object_(other.object_), counted_(other.counted_) {
    other.counted_ = false;
}

ObjectRef::~ObjectRef() {
    if (!counted_) return;
    godot_bool last = false;
    api.method_bind_ptrcall(method_binds.reference_unreference, object_, nullptr, &last);
    // True from unreference means the last count is gone, and destroying the object falls to the
    // caller.
    if (last) api.object_destroy(object_);
}

}  // namespace qx::binding

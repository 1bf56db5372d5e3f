// copy_to: copies this object's state and id onto another QxObject. The
// call holds shared access to this object throughout and takes exclusive
// access to the target by itself, so naming this object as the target is
// refused. Every check comes before the copy: the target is copied in full
// or left untouched.
#include "binding/class.hpp"
#include "binding/object.hpp"
#include "src/char/qx_object.hpp"
#include "src/log_positions.hpp"

namespace qx {

void QxObject::copy_to(const binding::Variant& instance) const {
    const binding::ObjectRef target =
        binding::ObjectRef::from(instance, log_positions::qx_object::copy_to_no_object);

    binding::InstanceCell<QxObject>* cell = binding::instance_of<QxObject>(target.get());
    if (cell == nullptr) fail(unwrap_none_text, log_positions::qx_object::copy_to_no_instance);
    const binding::CellShare<QxObject> share(cell);

    binding::with_access<binding::Access::exclusive>(
        share,
        [](const binding::AccessError& refusal) {
            fail(unwrap_err_text, refusal.text(), log_positions::qx_object::copy_to_refused);
        },
        [this](QxObject& copy) {
            copy.state = state;  // ObjectState is plain data: the copy is exact
            copy.id = id;
        });
}

}  // namespace qx

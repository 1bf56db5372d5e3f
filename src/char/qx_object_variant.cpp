#include "binding/values.hpp"
#include "src/char/qx_object.hpp"

namespace qx {

binding::Variant to_variant(const GetDataReply& reply) {
    binding::Dictionary dictionary;
    dictionary.set(binding::Variant::from_text("object_data"), to_variant(reply.object_data));
    return binding::Variant::from_dictionary(dictionary);
}

}  // namespace qx

/*
 * Nests the snapshot's dictionary, built by the ObjectData overload of to_variant, under a single
 * key for get_data's script callers.
 */
#include "binding/keys.hpp"
#include "binding/values.hpp"
#include "src/char/qx_object.hpp"

namespace qx {

namespace {

const binding::Key object_data_key("object_data");

}  // namespace

binding::Variant to_variant(const GetDataReply& reply) {
    binding::Dictionary dictionary;
    dictionary.set(object_data_key, to_variant(reply.object_data));
    return binding::Variant::from_dictionary(dictionary);
}

}  // namespace qx

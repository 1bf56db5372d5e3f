/*
 * Turns the object snapshot and the facing value into engine Variants by filling a local
 * Dictionary through keys shared by every call and wrapping it as the result.
 */
#include "src/char/object_variant.hpp"

#include "binding/keys.hpp"
#include "binding/values.hpp"

namespace qx {

using binding::Dictionary;
using binding::Key;
using binding::Variant;

namespace {

// The keys, made once: a snapshot is built many times a frame.
const Key position_float_key("position_float");
const Key position_x_key("position_x");
const Key position_y_key("position_y");
const Key vel_x_key("vel_x");
const Key vel_y_key("vel_y");
const Key facing_key("facing");
const Key grounded_key("grounded");
// Capitalised, unlike the snapshot keys above; scripts must match this exact spelling.
const Key left_key("Left");
const Key right_key("Right");

}  // namespace

Variant to_variant(const ObjectData& data) {
    Dictionary dictionary;
    dictionary.set(position_float_key,
                   Variant::from_vector2(data.position_float.x, data.position_float.y));
    dictionary.set(position_x_key, Variant::from_int(data.position_x));
    dictionary.set(position_y_key, Variant::from_int(data.position_y));
    // Velocity leaves as text, while position_x and position_y leave as integers.
    dictionary.set(vel_x_key, Variant::from_text(data.vel_x.view()));
    dictionary.set(vel_y_key, Variant::from_text(data.vel_y.view()));
    // A plain integer here, not the one-key dictionary that the Facing overload builds.
    dictionary.set(facing_key, Variant::from_int(data.facing));
    dictionary.set(grounded_key, Variant::from_bool(data.grounded));
    return Variant::from_dictionary(dictionary);
}

Variant to_variant(Facing facing) {
    Dictionary outer;
    // Any value other than Left takes the "Right" key.
    const Key& key = facing == Facing::Left ? left_key : right_key;
    const Dictionary empty;
    outer.set(key, Variant::from_dictionary(empty));
    return Variant::from_dictionary(outer);
}

}  // namespace qx

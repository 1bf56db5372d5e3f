/*
 * Converts the snapshot and the facing into engine dictionaries, each filled locally and then
 * returned as a Variant. Velocities cross as decimal text, so scripts receive them without
 * rounding to whole numbers.
 */
#include "src/obj/object_variant.hpp"

#include "binding/values.hpp"

namespace qx {

using binding::Dictionary;
using binding::Variant;

Variant to_variant(const ObjectData& data) {
    Dictionary dictionary;
    dictionary.set(Variant::from_text("position_float"),
                   Variant::from_vector2(data.position_float.x, data.position_float.y));
    dictionary.set(Variant::from_text("position_x"), Variant::from_int(data.position_x));
    dictionary.set(Variant::from_text("position_y"), Variant::from_int(data.position_y));
    dictionary.set(Variant::from_text("vel_x"), Variant::from_text(data.vel_x.view()));
    dictionary.set(Variant::from_text("vel_y"), Variant::from_text(data.vel_y.view()));
    dictionary.set(Variant::from_text("facing"), Variant::from_int(data.facing));
    dictionary.set(Variant::from_text("grounded"), Variant::from_bool(data.grounded));
    return Variant::from_dictionary(dictionary);
}

// The name is the key and an empty dictionary its value: Facing::Left gives {"Left": {}}, whereas
// the snapshot above carries the same direction as the integer -1.
Variant to_variant(Facing facing) {
    Dictionary outer;
    const Variant key = Variant::from_text(facing == Facing::Left ? "Left" : "Right");
    const Dictionary empty;
    outer.set(key, Variant::from_dictionary(empty));
    return Variant::from_dictionary(outer);
}

}  // namespace qx

// Engine forms of the snapshot and the facing value. The call road finds
// these by argument-dependent lookup when a method returns one of them.
#pragma once

#include "src/obj/object_state.hpp"

namespace qx {

namespace binding {
class Variant;
}

// A Dictionary with the keys position_float, position_x, position_y, vel_x,
// vel_y, facing and grounded, inserted in that order.
binding::Variant to_variant(const ObjectData& data);

// {"Right": {}} or {"Left": {}}: the direction is carried by the key alone.
binding::Variant to_variant(Facing facing);

}  // namespace qx

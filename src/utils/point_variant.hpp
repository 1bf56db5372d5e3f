// Engine forms of the point records. The call road finds these by
// argument-dependent lookup when a method returns one of them.
#pragma once

#include "src/point/point.hpp"

namespace qx {

namespace binding {
class Variant;
}

// A Dictionary with the keys "x" then "y", each mapped to the coordinate's
// decimal text as an engine string.
binding::Variant to_variant(const PointStrings& point);

// A Dictionary with the keys "x" then "y", each mapped to the coordinate as
// an engine integer.
binding::Variant to_variant(const PointInts& point);

}  // namespace qx

#include "src/point/point_variant.hpp"

#include "binding/values.hpp"

namespace qx {

using binding::Dictionary;
using binding::Variant;

// Keys go in as "x" then "y": a script iterating the dictionary sees them in
// that order.

Variant to_variant(const PointStrings& point) {
    Dictionary dictionary;
    dictionary.set(Variant::from_text("x"), Variant::from_text(point.x.view()));
    dictionary.set(Variant::from_text("y"), Variant::from_text(point.y.view()));
    return Variant::from_dictionary(dictionary);
}

Variant to_variant(const PointInts& point) {
    Dictionary dictionary;
    dictionary.set(Variant::from_text("x"), Variant::from_int(point.x));
    dictionary.set(Variant::from_text("y"), Variant::from_int(point.y));
    return Variant::from_dictionary(dictionary);
}

}  // namespace qx

#include "src/utils/point_variant.hpp"

#include "binding/keys.hpp"
#include "binding/values.hpp"

namespace qx {

using binding::Dictionary;
using binding::Key;
using binding::Variant;

namespace {

const Key x_key("x");
const Key y_key("y");

}  // namespace

// Keys go in as "x" then "y": a script iterating the dictionary sees them in
// that order.

Variant to_variant(const PointStrings& point) {
    Dictionary dictionary;
    dictionary.set(x_key, Variant::from_text(point.x.view()));
    dictionary.set(y_key, Variant::from_text(point.y.view()));
    return Variant::from_dictionary(dictionary);
}

Variant to_variant(const PointInts& point) {
    Dictionary dictionary;
    dictionary.set(x_key, Variant::from_int(point.x));
    dictionary.set(y_key, Variant::from_int(point.y));
    return Variant::from_dictionary(dictionary);
}

}  // namespace qx

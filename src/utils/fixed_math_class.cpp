// What FixedMath registers with the engine: no properties and its 31
// methods, in registration order (the table is in fixed_math_methods.hpp).
// Every method is const: shared access.
#include "binding/class.hpp"
#include "src/utils/fixed_math.hpp"
#include "src/utils/fixed_math_methods.hpp"
#include "src/utils/point_variant.hpp"

namespace qx {

void FixedMath::register_properties(binding::ClassBuilder<FixedMath>& /*builder*/) {}

void FixedMath::register_methods(binding::ClassBuilder<FixedMath>& builder) {
    builder.methods<fixed_math_methods>();
}

}  // namespace qx

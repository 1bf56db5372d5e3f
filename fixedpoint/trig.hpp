// Square root, sine, cosine and two-argument arctangent over FixedNum, each a
// fixed sequence of checked FixedNum steps (the order decides the results).
#pragma once

#include "fixedpoint/fixed_num.hpp"

namespace qx {

inline constexpr FixedNum fixed_pi = FixedNum::from_raw(205887);       // nearest to pi
inline constexpr FixedNum fixed_two_pi = FixedNum::from_raw(411774);   // one wrap period
inline constexpr FixedNum fixed_half_pi = FixedNum::from_raw(102943);  // pi/2 rounded down

FixedNum sqrt(FixedNum x);        // 8 fraction bits; fails for x < 0
FixedNum wrap_phase(FixedNum x);  // into [-pi, pi), computed directly
FixedNum sin(FixedNum x);
FixedNum cos(FixedNum x);
FixedNum atan2(FixedNum y, FixedNum x);

}  // namespace qx

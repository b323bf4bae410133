#pragma once

namespace ExtLib {

// The 97.5 % quantile of Student's t distribution with `degreesOfFreedom`; NaN where it is
// not defined (fewer than one degree of freedom).
double StudentT975(int degreesOfFreedom);

}  // namespace ExtLib

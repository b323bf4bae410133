#include "analysis/fit/student_t.h"

#include <ap.h>
#include <specialfunctions.h>

#include <limits>

namespace ExtLib {

double StudentT975(int degreesOfFreedom)
{
    try {
        return alglib::invstudenttdistribution(degreesOfFreedom, 0.975);
    } catch (const alglib::ap_error&) {
        return std::numeric_limits<double>::quiet_NaN();
    }
}

}  // namespace ExtLib

#include "analysis/fit/student_t.h"

#include <ap.h>
#include <specialfunctions.h>

#include <array>
#include <atomic>
#include <limits>

namespace ExtLib {

namespace {

double ComputeStudentT975(int degreesOfFreedom)
{
    try {
        return alglib::invstudenttdistribution(degreesOfFreedom, 0.975);
    } catch (const alglib::ap_error&) {
        return std::numeric_limits<double>::quiet_NaN();
    }
}

// The quantile costs far more than a small fit, and fits ask it again and again for the same
// few counts. 0 marks a count not asked yet: every quantile is at least 1.96. Threads that
// race on an entry compute and store the same value.
constexpr int kTabulated = 1024;
std::array<std::atomic<double>, kTabulated> table{};

}  // namespace

double StudentT975(int degreesOfFreedom)
{
    if (degreesOfFreedom < 1 || degreesOfFreedom >= kTabulated)
        return ComputeStudentT975(degreesOfFreedom);
    std::atomic<double>& entry = table[static_cast<std::size_t>(degreesOfFreedom)];
    double value = entry.load(std::memory_order_relaxed);
    if (value == 0.0) {
        value = ComputeStudentT975(degreesOfFreedom);
        entry.store(value, std::memory_order_relaxed);
    }
    return value;
}

}  // namespace ExtLib

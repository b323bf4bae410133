#include "foundation/nice_step.h"

#include <cmath>

namespace VSK {
namespace {

// The power of ten not above the step, and the step's mantissa rounded to an integer.
void Split(double step, double& decade, double& mantissa)
{
    decade = std::pow(10.0, std::floor(std::log10(step)));
    mantissa = std::round(step / decade);
}

}  // namespace

void NiceStepUp(double& step)
{
    if (!(step > 0) || std::isinf(step)) return;
    double decade = 0, mantissa = 0;
    Split(step, decade, mantissa);
    step = (mantissa < 2 ? 2 : mantissa < 5 ? 5 : mantissa < 10 ? 10 : 20) * decade;
}

void NiceStepDown(double& step)
{
    if (!(step > 0) || std::isinf(step)) return;
    double decade = 0, mantissa = 0;
    Split(step, decade, mantissa);
    step = (mantissa >= 6 ? 5 : mantissa >= 3 ? 2 : mantissa >= 2 ? 1 : 0.5) * decade;
}

}  // namespace VSK

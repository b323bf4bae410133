#pragma once

#include <span>

#include "kymora/calc/calc_interfaces.h"

namespace VSK {

// The continued-fraction approximation of x with both terms within the int range; a magnitude
// beyond that range saturates (+-2147483647 / 1), a NaN gives 0 / 1.
void RationalApproximation(int* numerator, int* denominator, double x);

// Least squares over the pairs up to the shorter length, pairs with a NaN or infinity left
// out. False when no pair remains or all x are (nearly) the same. Any out pointer may be null.
bool LinearRegression(std::span<const double> x, std::span<const double> y, double* intercept,
                      double* slope, double* rSquared);

// Where y = a + b x meets y = x; NoValueNaN when the lines are (nearly) parallel.
double IntersectIdentityLine(double a, double b);

// The mean of a host source's samples over [start, end) (one sample when start equals end),
// read through a sample enumerator with the flags 0xC0001000 (flag set) or 0xC0005000;
// NoValueNaN when no enumerator opens, the range is reversed or nothing is read.
double MeanOfChannelSamples(ICalcEnum* source, LONG start, LONG end, bool flag);

} // namespace VSK

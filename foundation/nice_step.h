#pragma once

namespace VSK {

// A positive axis step rounded to a nice one: with d the power of ten not above the step and m
// the step / d rounded to the nearest integer, up to 2d, 5d, 10d or 20d (m below 2, 5, 10, else);
// down to 5d, 2d, d or d / 2 (m of 6 or more, of 3 or more, of 2 or more, else).
void NiceStepUp(double& step);
void NiceStepDown(double& step);

}  // namespace VSK

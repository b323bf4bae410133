#pragma once

// How a calculated channel stores its values as 16-bit counts: -32000 stands for the bottom of
// its scale, +32000 for the top. A count c stands for the value scale · (c + offset).

namespace Tavrin {

struct SampleScaling {
    double scale;
    double offset;

    // What the host is given: counts per unit, 1 / scale, and -scale · offset, which is minus
    // the value count 0 stands for.
    double CountsPerUnit() const { return 1.0 / scale; }
    double Shift() const { return -scale * offset; }
};

// The scaling of the range from `bottom` to `top`. Ends closer than 1e-5 are set 1e-5 apart
// each way, then each end is clamped to ±1e24 (NaN becomes 1e24); ends still equal in single
// precision are set apart by max(1e-5, 1e-6·|end|) each way, so that the range is never 0.
SampleScaling ScaleSamples(float top, float bottom);

}  // namespace Tavrin

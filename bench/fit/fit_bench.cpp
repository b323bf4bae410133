// Speed of the two fits that run per loop: a 3-parameter relaxation fit on 50 points and the
// bounded 4-parameter sine fit on 200 points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "analysis/fit/least_squares.h"
#include "analysis/fit/model_functions.h"
#include "analysis/fit/mpfit.h"

namespace {

// Isovolumic relaxation at 1 kHz: 90·exp(−t/0.035) + 8 mmHg with a small deterministic ripple.
std::vector<double> RelaxationPressure()
{
    std::vector<double> y;
    for (int i = 0; i < 50; ++i) {
        const double t = i * 0.001;
        // The curve starts at 98 mmHg and has fallen to about 30 at the last point, 49 ms in, so
        // the fit sees 1.4 time constants and never the 8 mmHg asymptote itself.
        y.push_back(90.0 * std::exp(-t / 0.035) + 8.0 + 0.05 * std::sin(1.7 * i));
    }
    return y;
}

void BM_GlantzFit50(benchmark::State& state)
{
    const std::vector<double> y = RelaxationPressure();
    const ExtLib::TimeFunction time = [](std::int32_t i) { return i * 0.001; };
    std::vector<double> params;
    double r2 = 0.0;
    for (auto _ : state) {
        const bool ok = ExtLib::FitGlantz(y, params, r2, time);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(params.data());
    }
}
BENCHMARK(BM_GlantzFit50);

struct SineData {
    std::vector<double> t, y;
    ExtLib::SineFunc model;
};

// The callback mpfit calls for each trial set of parameters. The unnamed argument would receive
// analytic derivatives; it goes unused, as mpfit estimates them by finite differences here. The
// parameters are copied into a vector once per call, not per point, and that copy is part of the
// measured time.
int SineResiduals(int m, int n, const double* p, double* residuals, double**, void* data)
{
    const auto& sine = *static_cast<const SineData*>(data);
    const std::vector<double> params(p, p + n);
    for (int i = 0; i < m; ++i)
        residuals[i] = sine.y[i] - sine.model.Value(sine.t[i], params);
    return 0;
}

// Two beats of a volume signal at 100 Hz: 120 + 35·sin(2π·1.2·t + 0.4) with a ripple.
void BM_BoundedSineFit200(benchmark::State& state)
{
    SineData data;
    for (int i = 0; i < 200; ++i) {
        const double t = i * 0.01;
        data.t.push_back(t);
        data.y.push_back(120.0 + 35.0 * std::sin(2.0 * M_PI * 1.2 * t + 0.4) + 0.3 * std::sin(13.0 * i));
    }
    // Near the values the data were made with: 120, 35, 2π·1.2 ≈ 7.54 and 0.4.
    const std::vector<double> start{110.0, 30.0, 7.0, 0.0};
    std::vector<MpFitParam> records(4);
    // An all-zero record means a free parameter without limits, with mpfit's default step and
    // numerical derivatives.
    std::memset(records.data(), 0, sizeof(MpFitParam) * records.size());
    // Only these two are bounded, from 0 to 1.5 times their start: 45 and 10.5, which leaves 35
    // and 7.54 inside.
    for (int k : {1, 2}) {
        records[k].limited[0] = records[k].limited[1] = 1;
        records[k].limits[0] = 0.0;
        records[k].limits[1] = 1.5 * start[k];
    }
    for (auto _ : state) {
        // mpfit writes its solution over the parameters, so each iteration needs a new copy of the
        // start or it would begin at the answer.
        std::vector<double> params = start;
        MpFitResult result;
        // mpfit fills the result's optional arrays wherever their pointers are not null, so they
        // must be cleared first.
        std::memset(&result, 0, sizeof result);
        const int status = mpfit(&SineResiduals, 200, 4, params.data(), records.data(), nullptr,
                                 &data, &result);
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(params.data());
    }
}
BENCHMARK(BM_BoundedSineFit200);

}  // namespace

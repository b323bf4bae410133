#include "foundation/numeric_utilities.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/host_seams.h"
#include "foundation/marker_nan.h"

namespace VSK {
namespace {

constexpr double Largest = 2147483647.0;  // 0x7FFFFFFF
constexpr double Limit = 2147483646.0;    // 0x7FFFFFFE, the terms' ceiling
constexpr double Tiny = 4.656612877414201e-10;  // 2^-31
constexpr ULONG ChunkSize = 128;

} // namespace

void RationalApproximation(int* numerator, int* denominator, double x)
{
    if (std::isnan(x)) {
        *numerator = 0;
        *denominator = 1;
        return;
    }
    const double m = std::fabs(x);
    if (m >= Largest) {
        *numerator = x > 0 ? 2147483647 : -2147483647;
        *denominator = 1;
        return;
    }
    double a = std::trunc(m);
    double h = a;
    double k = 1;
    double previousH = 1;
    double previousK = 0;
    double r = m;
    for (int round = 0; round < 20; ++round) {
        r -= a;
        if (r < Tiny)
            break;
        r = 1 / r;
        a = std::trunc(r);
        if (h > 0 && std::trunc((Limit - previousH) / h) <= a)
            break;
        if (k > 0 && std::trunc((Limit - previousH) / k) <= a)
            break;
        const double nextK = a * k + previousK;
        previousK = k;
        k = nextK;
        const double nextH = a * h + previousH;
        previousH = h;
        h = nextH;
    }
    *numerator = static_cast<int>(x > 0 ? h : -h);
    *denominator = static_cast<int>(k);
}

bool LinearRegression(std::span<const double> x, std::span<const double> y, double* intercept,
                      double* slope, double* rSquared)
{
    const std::size_t count = std::min(x.size(), y.size());
    auto usable = [&](std::size_t i) { return std::isfinite(x[i]) && std::isfinite(y[i]); };
    std::size_t used = 0;
    double sumX = 0;
    double sumY = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (usable(i)) {
            sumX += x[i];
            sumY += y[i];
            ++used;
        }
    }
    if (used == 0)
        return false;
    const double meanX = sumX / static_cast<double>(used);
    const double meanY = sumY / static_cast<double>(used);
    double sxx = 0;
    double sxy = 0;
    double syy = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (usable(i)) {
            const double dx = x[i] - meanX;
            const double dy = y[i] - meanY;
            sxx += dx * dx;
            sxy += dx * dy;
            syy += dy * dy;
        }
    }
    if (sxx < 2.220446049250313e-16)
        return false;
    const double b = sxy / sxx;
    if (slope)
        *slope = b;
    if (intercept)
        *intercept = meanY - b * meanX;
    if (rSquared)
        *rSquared = sxy * sxy / (sxx * syy);
    return true;
}

double IntersectIdentityLine(double a, double b)
{
    if (b == 1 || std::fabs(b - 1) / std::min(std::fabs(b), 1.0) < 1e-13)
        return Tavrin::NoValueNaN;
    return a / (1 - b);
}

double MeanOfChannelSamples(ICalcEnum* source, LONG start, LONG end, bool flag)
{
    if (end < start)
        return Tavrin::NoValueNaN;
    IEnumFloatEx* samples = nullptr;
    if (!HostSeams::StartEnumAt(source, flag ? 0xC0001000 : 0xC0005000, start, &samples))
        return Tavrin::NoValueNaN;
    std::int64_t wanted = start == end ? 1 : std::int64_t{end} - start;
    std::int64_t read = 0;
    double sum = 0;
    float chunk[ChunkSize];
    while (wanted > 0) {
        const auto count = static_cast<ULONG>(std::min<std::int64_t>(wanted, ChunkSize));
        ULONG fetched = 0;
        samples->Next(count, chunk, &fetched);
        fetched = std::min(fetched, count);
        if (fetched == 0)
            break;
        for (ULONG i = 0; i < fetched; ++i)
            sum += chunk[i];
        read += fetched;
        wanted -= fetched;
    }
    samples->Release();
    if (read == 0)
        return Tavrin::NoValueNaN;
    return sum / static_cast<double>(read);
}

} // namespace VSK

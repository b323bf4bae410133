#include "value_stream_conformance.h"

#include <cmath>
#include <vector>

namespace tavrin_test {
namespace {

// The host's own derivative filter shows the suite at work until the module's value streams
// join it.
void Sine(kymora::Document& document)
{
    document.add_channel(L"Pressure", L"mmHg");
    document.add_record(0.0, 0.001);
    std::vector<float> samples(5000);
    for (std::size_t t = 0; t < samples.size(); ++t)
        samples[t] = static_cast<float>(std::sin(0.01 * static_cast<double>(t)));
    document.append_samples(0, 0, samples);
}

INSTANTIATE_TEST_SUITE_P(HostDerivativeFilter, ValueStreamConformance,
                         ::testing::Values(ValueStreamCase{"SGDeriv", {}, nullptr, L"SGDeriv(ch1, 7, 1)", Sine}));

}  // namespace
}  // namespace tavrin_test

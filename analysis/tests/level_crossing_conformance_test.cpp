#include "event_calc_conformance.h"
#include "level_crossing.h"

#include <vector>

namespace tavrin_test {
namespace {

// A pulse every 700 ticks over three and a half chunks: events on both sides of chunk ends.
void AddPulses(kymora::Document& document)
{
    document.add_channel(L"Pressure", L"mmHg");
    document.add_record(0.0, 0.001);
    std::vector<float> samples(350000, 0.0f);
    for (std::size_t t = 700; t < samples.size(); t += 700)
        samples[t] = 1.0f;
    document.append_samples(0, 0, samples);
}

IUnknown* LevelCrossingObject() { return &LevelCrossingClass(); }

INSTANTIATE_TEST_SUITE_P(LevelCrossing, EventCalcConformance,
                         ::testing::Values(EventCalcCase{"LevelCrossing", LevelCrossingGuid, LevelCrossingObject,
                                                         L"LevelCrossing(ch1, 0.5)", AddPulses}));

}  // namespace
}  // namespace tavrin_test

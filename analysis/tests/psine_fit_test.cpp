#include "analysis/psine_fit_beat.h"
#include "analysis/psine_fit.h"

#include "analysis/calc_descriptors.h"
#include "analysis/calc_enum_class.h"
#include "analysis/detector_class_objects.h"
#include "analysis/evaluate_calc_over_floats.h"
#include "foundation/wide_string.h"
#include "kymora/calc/calc_registry.h"
#include "value_stream_conformance.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

namespace Tavrin {
namespace {

constexpr double SampleInterval = 0.001;

// Outside the module's registration list, as a test calculation is.
CalcEnums::CalcEnumNumericParamsClass<PSineFitEnum>& PSineFitClass()
{
    static CalcEnums::CalcEnumNumericParamsClass<PSineFitEnum> object(PSineFitDescriptor);
    return object;
}

bool IsFill(float value) { return std::bit_cast<std::uint32_t>(value) == 0x7F886000u; }

std::vector<float> FittedBeat(const std::vector<float>& beat, std::int32_t type)
{
    std::vector<float> out;
    ComputePSineFitBeat(beat, type, SampleInterval, out);
    EXPECT_EQ(out.size(), beat.size());
    return out;
}

// One period of a sine from trough to trough: its isovolumic windows lie on the sine itself,
// so the fit must give back the sine.
std::vector<float> SineBeat(double mean, double amplitude, int period)
{
    std::vector<float> beat(static_cast<std::size_t>(period));
    for (int i = 0; i < period; ++i)
        beat[static_cast<std::size_t>(i)] = static_cast<float>(
            mean + amplitude * std::sin(2.0 * std::numbers::pi * i / period - std::numbers::pi / 2.0));
    return beat;
}

// The first and last sample with a value.
std::pair<int, int> Span(const std::vector<float>& out)
{
    int first = -1, last = -1;
    for (int i = 0; i < static_cast<int>(out.size()); ++i)
        if (!IsFill(out[static_cast<std::size_t>(i)])) {
            if (first < 0)
                first = i;
            last = i;
        }
    return {first, last};
}

TEST(PSineFitBeatTest, ABeatOfTwoSamplesIsAllFill)
{
    for (std::int32_t type : {0, 4}) {
        const auto out = FittedBeat({1.0f, 2.0f}, type);
        EXPECT_TRUE(IsFill(out[0]) && IsFill(out[1]));
    }
}

TEST(PSineFitBeatTest, TypeZeroIsTheHostDerivativeUnchanged)
{
    const auto beat = SineBeat(50, 40, 200);
    std::vector<float> d1;
    ASSERT_TRUE(EvaluateCalcOverFloats(beat, 2 * 25 + 1, 1, SampleInterval, d1));
    EXPECT_EQ(FittedBeat(beat, 0), d1);
}

// A ramp's derivative is constant: its largest and smallest values are both the first.
TEST(PSineFitBeatTest, AConstantDerivativeGivesOnlyTheDerivative)
{
    std::vector<float> ramp(100);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i);
    EXPECT_FALSE(IsFill(FittedBeat(ramp, 0)[50]));
    for (std::int32_t type : {1, 2, 3, 4, 5, 6}) {
        const auto out = FittedBeat(ramp, type);
        for (float v : out)
            ASSERT_TRUE(IsFill(v)) << type;
    }
}

TEST(PSineFitBeatTest, TheFitGivesBackASineOverBothWindowsAndBetween)
{
    const auto beat = SineBeat(50, 40, 200);
    const auto windows = FittedBeat(beat, 2);
    const auto fitted = FittedBeat(beat, 3);
    const auto whole = FittedBeat(beat, 4);
    const auto unbounded = FittedBeat(beat, 6);
    const auto [c0, r1] = Span(whole);
    ASSERT_GE(c0, 0);
    ASSERT_GT(r1, c0 + 20);
    EXPECT_EQ(Span(windows), Span(whole));
    std::size_t inWindows = 0;
    for (int i = 0; i < 200; ++i) {
        const auto k = static_cast<std::size_t>(i);
        SCOPED_TRACE(i);
        // Type 2 is the measured pressure exactly where type 3 holds the fit.
        EXPECT_EQ(IsFill(windows[k]), IsFill(fitted[k]));
        if (!IsFill(windows[k])) {
            EXPECT_EQ(windows[k], beat[k]);
            ++inWindows;
        }
        if (i < c0 || i > r1) {
            EXPECT_TRUE(IsFill(whole[k]) && IsFill(unbounded[k]));
            continue;
        }
        EXPECT_NEAR(whole[k], beat[k], 1e-3);
        EXPECT_NEAR(unbounded[k], beat[k], 1e-3);
    }
    // Two windows, with a gap between them.
    EXPECT_GT(inWindows, 4u);
    EXPECT_LT(inWindows, static_cast<std::size_t>(r1 - c0 + 1));
}

TEST(PSineFitBeatTest, TypeFiveIsTheStartingSineAndOtherTypesAreZero)
{
    const auto beat = SineBeat(50, 40, 200);
    const auto start = FittedBeat(beat, 5);
    const auto [c0, r1] = Span(start);
    ASSERT_GE(c0, 0);
    const double m = 90.0;  // the beat's largest sample
    const double length = r1 + 1 - c0;
    for (int i = c0; i <= r1; ++i)
        EXPECT_NEAR(start[static_cast<std::size_t>(i)],
                    0.75 * m + 0.75 * m * std::sin(1.6 * std::numbers::pi * i / length - 0.4 * std::numbers::pi), 1e-4);
    for (std::int32_t type : {7, -1})
        for (float v : FittedBeat(beat, type))
            ASSERT_EQ(v, 0.0f) << type;
}

// The enumerator on the engine: beats between the end-diastolic points of a pressure channel.
class PSineFitEnumTest : public ::testing::Test {
protected:
    static ComPtr<ICalcEnum> Created(const wchar_t* settings)
    {
        ComPtr<ICalcEnum> calc;
        EXPECT_EQ(PSineFitClass().CreateEnum(0, calc.ReleaseAndGetAddressOf()), S_OK);
        IVSKString* text = VSK::String(settings).GetInterface();
        ULONG kind = 0;
        EXPECT_EQ(calc->LoadSettings(text, &kind), S_OK);
        EXPECT_EQ(kind, 0x20000000u);
        text->Release();
        return calc;
    }
};

TEST_F(PSineFitEnumTest, SettingsWithoutANumberKeepOutputTypeFourAndACloneKeepsItsType)
{
    const auto calc = Created(L"");
    ComPtr<IUnknown> copy;
    ASSERT_EQ(calc->Clone(nullptr, copy.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<ICalcEnum> copyCalc;
    ASSERT_EQ(copy->QueryInterface(IID_ICalcEnum, reinterpret_cast<void**>(copyCalc.ReleaseAndGetAddressOf())), S_OK);
    ComPtr<ICalcEnumClass2> calcClass;
    copyCalc->GetClass(calcClass.ReleaseAndGetAddressOf());
    EXPECT_EQ(calcClass.Get(), static_cast<ICalcEnumClass2*>(&PSineFitClass()));
}

// Beats of `period` samples with a sine-shaped systole over 40 % of them, then a slow
// diastolic rise.
void SineBeats(kymora::Document& document, std::size_t samples, std::size_t period)
{
    document.add_channel(L"Pressure", L"mmHg");
    document.add_record(0.0, SampleInterval);
    const std::size_t systole = period * 2 / 5;
    std::vector<float> p(samples);
    for (std::size_t i = 0; i < p.size(); ++i) {
        const double k = static_cast<double>((i + systole) % period);
        const double s = static_cast<double>(systole);
        p[i] = static_cast<float>(k < s ? 9.0 + 91.0 * std::pow(std::sin(std::numbers::pi * k / s), 2.0)
                                        : 6.0 + 3.0 * (k - s) / (static_cast<double>(period) - s));
    }
    document.append_samples(0, 0, p);
}

// Beats of 250 ms, cut at their peaks.
void SineFitRecording(kymora::Document& document)
{
    SineBeats(document, 6000, 250);
}

// The same beats stretched ten times, over 230000 ticks: past two of the detectors' 100000-tick
// chunks, whose saved states a skip or seek resumes from.
void LongSineFitRecording(kymora::Document& document)
{
    // The expression's pressure detector, as the module registers it.
    kymora::calc::CalcRegistry::instance().register_class(PVEdpDetGUID, &PVEdpDetClass());
    SineBeats(document, 230000, 2500);
}

IUnknown* SineFitObject() { return &PSineFitClass(); }

}  // namespace
}  // namespace Tavrin

namespace tavrin_test {
namespace {

INSTANTIATE_TEST_SUITE_P(PSineFit, ValueStreamConformance,
                         ::testing::Values(ValueStreamCase{"PSineFit", Tavrin::PSineFitGUID, Tavrin::SineFitObject,
                                                           L"PSineFit(ch1, CMPeakDet(ch1, 20, 0), 4)",
                                                           Tavrin::SineFitRecording},
                                           ValueStreamCase{"PSineFitOverPVEdpDet", Tavrin::PSineFitGUID,
                                                           Tavrin::SineFitObject,
                                                           L"PSineFit(ch1, PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20), 4)",
                                                           Tavrin::LongSineFitRecording}));

}  // namespace
}  // namespace tavrin_test

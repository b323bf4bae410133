#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cwchar>
#include <set>
#include <string>

#include "calibration/tests/calibrator_fixture.h"
#include "calibration/volume_calibration_words.h"
#include "calibration/volume_calibrator.h"
#include "foundation/marker_nan.h"
#include "host/tavrin_document.h"

namespace calibration_tests {
namespace {

// The calibrations' values, and their lines worked out by hand:
// conductance (1, 5), (3, 11): a = 3, b = 2, in mS (d = 1e-3);
// volume (0, 10), (1, 30): a = 20, b = 10, in mL (d = 1e-3);
// known volumes, mode 0, ESV (1, 2), EDV (3, 6): a = 2, b = 0, in mL (d = 1e-3);
// cuvette slope 0.5, intercept 0.25, in µL (c = 1e-6); saline 0.004; alpha 0.5;
// rho: segment length 2, resistivity 3.
enum Applied : unsigned {
    Conductance = 1, Volume = 2, Known = 4, Cuvette = 8, Saline = 16, AlphaStep = 32, Rho = 64
};

class VolumeCalibration : public CalibratorDocument {
protected:
    explicit VolumeCalibration(const std::vector<std::wstring>& units = {L"mmHg", L"mS", L"V"})
        : CalibratorDocument(units, 1, {1.0f, 2.0f, 3.0f}), calibrator(*document->GetVolumeCalibrator())
    {
        Store(3, {{8, 1}, {9, 5}, {10, 3}, {11, 11}});
        Store(11, {{50, 0}, {52, 10}, {51, 1}, {53, 30}});
        Store(14, {{63, 0}, {65, 1}, {68, 2}, {66, 3}, {69, 6}});
        Store(5, {{15, 0.5}, {16, 0.25}});
        Store(6, {{18, 0.004}});
        Store(10, {{42, 0.5}});
        Store(19, {{89, 2}, {90, 3}});
    }

    // Stores values without publishing them: no model reacts.
    void Store(std::int32_t kind, const std::vector<std::pair<std::int32_t, double>>& values)
    {
        for (const auto& [id, value] : values) SetNumber(ModelOf(kind), id, value);
    }
    // The workflow (0: off) and which calibrations are applied.
    void Use(std::int32_t workflowType, unsigned applied)
    {
        Store(1, {{34, workflowType != 0 ? 1 : 0}, {0, workflowType}});
        const std::pair<unsigned, std::pair<std::int32_t, std::int32_t>> flags[] = {
            {Conductance, {3, 12}}, {Volume, {11, 54}}, {Known, {14, 71}}, {Cuvette, {5, 17}},
            {Saline, {6, 19}},      {AlphaStep, {10, 43}}, {Rho, {19, 91}}};
        for (const auto& [bit, flag] : flags)
            Store(flag.first, {{flag.second, (applied & bit) != 0 ? 1 : 0}});
    }

    VolumeCalibrator& calibrator;
};

// Relative to the value: each result takes at most a dozen roundings of 1.1e-16.
constexpr double Rounding = 1e-13;

TEST_F(VolumeCalibration, EvaluatesTheStepsEachWorkflowTakes)
{
    struct Case {
        std::int32_t type;
        unsigned applied;
        double expected;  // of x = 2 into a unit of multiplier m = 1e-3
    };
    const Case cases[] = {
        {0, 0, 2},
        {0, Conductance, 2},                     // the raw lines count only in a workflow
        {0, Cuvette, 1250000},                   // 0.5 / 1e-6 × 1 × 2 + 0.25 / 1e-6
        {0, Saline, -2},                         // 2 - 0.004 / 1e-3
        {0, AlphaStep, 2},                       // alpha only in a workflow
        {0, Cuvette | Saline, 1249996},
        {1, Conductance, 8000},                  // (3 × 2 + 2) / 1e-3
        {1, Conductance | Cuvette, 4250000},     // 0.5 / 1e-6 × 1e-3 × 8000 + 250000
        {1, Conductance | Cuvette | Saline | AlphaStep, 8499992},  // (4250000 - 4) / 0.5
        {5, Conductance | Cuvette, 4250000},
        {1, Cuvette, 1250000},
        {2, Volume, 50000},                      // (20 × 2 + 10) / 1e-3
        {2, Volume | Cuvette | Saline | AlphaStep, 99992},  // no cuvette in type 2
        {4, Volume | Saline | AlphaStep, 50000},            // nor saline and alpha in type 4
        {2, Conductance, 2},
        {3, Known | Saline | AlphaStep, 4000},   // (2 × 2 + 0) / 1e-3
        {6, Conductance | Rho, 96000000},        // 2² × 8000 × 3 / 1e-3
        {6, Conductance | Rho | Cuvette | Saline | AlphaStep, 191999992},
        {6, Rho, 24000},                         // 2² × 2 × 3 / 0.001
    };
    for (const Case& c : cases) {
        Use(c.type, c.applied);
        EXPECT_NEAR(calibrator.Evaluate(1, 2.0, 1e-3), c.expected, std::fabs(c.expected) * Rounding)
            << "type " << c.type << ", applied " << c.applied;
        EXPECT_EQ(calibrator.IsCalibrated(), c.applied != 0);
    }
}

TEST_F(VolumeCalibration, TakesTheChannelsOwnConversionWhenNoLineCounts)
{
    // A record converted already: 0 V is 1 mL and 1 V is 3 mL, a line of 2e-3 L/V + 1e-3 L.
    ApplyUnits(2, TwoPointUnits(L"V", 1, {L"0V", L"1V", L"1", L"3"}, L"L", 7).Get());
    calibrator.PrepareChannel(2);
    Use(0, 0);
    EXPECT_NEAR(calibrator.Evaluate(2, 2.0, 1e-3), 5.0,
                5.0 * Rounding);  // (2e-3 × 2 + 1e-3) / 1e-3
    EXPECT_EQ(calibrator.GetUnits(2).GetText(), L"mL");
    Use(0, Cuvette);  // d is that conversion's: 0.5 / 1e-6 × 1e-3 × 5 + 0.25 / 1e-6
    EXPECT_NEAR(calibrator.Evaluate(2, 2.0, 1e-3), 252500.0, 252500.0 * Rounding);
}

// The steps in words, each with the numbers Evaluate takes, worked out from the values above:
// the lines in base units with the unit of their values, the prefix of the unit shown, then rho
// (without a conductance line it divides by 0.001), the parallel volume in the calibrated unit
// and alpha. Channel 2 is recorded in mS, a text kept whole; channel 3 in V.
TEST_F(VolumeCalibration, DescribesEachStepItTakesWithItsNumbers)
{
    // A record of channel 3 converted already: 0 V is 1 mL and 1 V is 3 mL.
    ApplyUnits(2, TwoPointUnits(L"V", 1, {L"0V", L"1V", L"1", L"3"}, L"L", 7).Get());
    calibrator.PrepareChannel(2);
    struct Case {
        std::int32_t type;
        unsigned applied;
        LONG channel;
        std::wstring words;
    };
    const Case cases[] = {
        {0, 0, 1, L"ch(2, \"base\") mS"},
        {0, Saline | AlphaStep, 1, L"ch(2, \"base\") mS; less the parallel volume 0.004 mS"},
        {1, Conductance | Cuvette | AlphaStep, 1,
         L"(0.5 * (3 * ch(2, \"base\") + 2) + 0.25) L, the conductance line and then the cuvette line of "
         L"ch(2, \"base\") in mS; in \u00B5L, divided by 1e-06; divided by alpha 0.5"},
        {2, Volume | Cuvette, 1,
         L"(20 * ch(2, \"base\") + 10) L, the volume line of ch(2, \"base\") in mS; in mL, divided by 0.001"},
        {3, Known, 1,
         L"(2 * ch(2, \"base\") + 0) L, the known-volume line of ch(2, \"base\") in mS; in mL, divided by 0.001"},
        {6, Conductance | Rho | Saline, 1,
         L"(3 * ch(2, \"base\") + 2) S, the conductance line of ch(2, \"base\") in mS; in mS, divided by 0.001; in "
         L"mL by rho, times the segment length 2 m squared and the resistivity 3 ohm-m, divided by 0.001; less the "
         L"parallel volume 4 mL"},
        {6, Rho, 1,
         L"ch(2, \"base\") mS; in mL by rho, times the segment length 2 m squared and the resistivity 3 ohm-m, "
         L"divided by 0.001"},
        {0, Cuvette, 2,
         L"(0.5 * (0.002 * ch(3, \"base\") + 0.001) + 0.25) L, the channel's own conversion and then the cuvette "
         L"line of ch(3, \"base\") in V; in \u00B5L, divided by 1e-06"},
    };
    for (const Case& c : cases) {
        Use(c.type, c.applied);
        EXPECT_EQ(DescribeVolumeCalibration(calibrator, c.channel), c.words)
            << "type " << c.type << ", applied " << c.applied;
    }
}

// Channels of conductance: 2 in mS and 4 in µS, each with its prefix kept apart as a text
// recording's reader keeps it (the samples in the prefixed unit, shown by a conversion into S),
// and 3 in S.
class ConductanceChannels : public VolumeCalibration {
protected:
    ConductanceChannels() : VolumeCalibration({L"mmHg", L"mS", L"S", L"\u00B5S"})
    {
        data->record(0).channel(1).conversion.prefix_index = 7;
        data->record(0).channel(3).conversion.prefix_index = 6;
        for (LONG channel : {1, 2, 3}) calibrator.PrepareChannel(channel);
    }
};

// Rho gives L² ρ G[S] in mL, 1e6 mL to the m³, whatever unit the conductance is shown in: with
// the segment length 2 and the resistivity 3 above, 12e6 mL per S. The conductance line gives
// 3 × 2 + 2 = 8 S at x = 2, shown in mS or µS; a channel without a line takes x = 2 as recorded,
// in mS, S or µS. The method line names the divisor of the conductance as shown: 1e-6 over its
// siemens per unit.
TEST_F(ConductanceChannels, RhoGivesLengthSquaredTimesRhoTimesSiemensInMillilitres)
{
    const struct {
        unsigned applied;
        wchar_t prefix;  // of the conductance line's unit
        LONG channel;
        double expected;  // of x = 2, in mL
        const wchar_t* divisor;
    } cases[] = {
        {Conductance | Rho, L'm', 1, 96e6, L"0.001"},
        {Conductance | Rho, VSK::MicroSign, 1, 96e6, L"1"},
        {Rho, 0, 1, 24e3, L"0.001"},  // 2 mS
        {Rho, 0, 2, 24e6, L"1e-06"},  // 2 S
        {Rho, 0, 3, 24, L"1"},        // 2 µS
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("channel " + std::to_string(c.channel) + ", applied " + std::to_string(c.applied));
        VSK::PrefixedUnit unit(L"S");
        unit.SetPrefix(c.prefix);
        ModelOf(3).SetTextSetting(13, unit);
        Use(6, c.applied);
        EXPECT_NEAR(calibrator.Evaluate(c.channel, 2.0, 1e-3), c.expected, c.expected * Rounding);
        const std::wstring words = DescribeVolumeCalibration(calibrator, c.channel);
        EXPECT_TRUE(words.ends_with(L"ohm-m, divided by " + std::wstring(c.divisor))) << words;
    }
}

TEST_F(VolumeCalibration, GivesTheUnitOfTheLastStepThatCounts)
{
    ModelOf(3).SetTextSetting(13, VSK::PrefixedUnit(L"RVU", 1));
    ModelOf(11).SetTextSetting(49, VSK::PrefixedUnit(L"L", 1));
    ModelOf(14).SetTextSetting(64, VSK::PrefixedUnit(L"L", 9));
    struct Case {
        std::int32_t type;
        unsigned applied;
        std::wstring unit;
    };
    const Case cases[] = {
        {0, Cuvette, L"\u00B5L"},  {0, Conductance, L"mS"},    {1, Conductance, L"RVU"},
        {5, Conductance | Cuvette, L"\u00B5L"}, {2, Volume, L"L"}, {4, Volume, L"L"},
        {6, Rho | Conductance, L"mL"}, {6, Conductance, L"RVU"},  {3, Known, L"kL"},
        {3, Conductance, L"mS"},   {2, Cuvette, L"mS"},
    };
    for (const Case& c : cases) {
        Use(c.type, c.applied);
        EXPECT_EQ(calibrator.GetUnits(1).GetText(), c.unit)
            << "type " << c.type << ", applied " << c.applied;
    }
}

TEST_F(VolumeCalibration, HasTheKnownVolumeLineOfEachMode)
{
    // ESV (1 → 2), EDV (3 → 6), SV (4 → 9) in raw and converted volumes.
    Store(14, {{65, 1}, {68, 2}, {66, 3}, {69, 6}, {67, 4}, {70, 9}});
    const struct {
        std::int32_t mode;
        double slope, offset;  // by hand from the mode's two points
    } modes[] = {
        {0, 2, 0},         // (1, 2), (3, 6)
        {1, 2.25, -0.25},  // (1, 2), (1 + 4, 2 + 9)
        {2, 2.25, -0.75},  // (3, 6), (3 - 4, 6 - 9)
    };
    for (const auto& m : modes) {
        Store(14, {{63, m.mode}});
        const VolumeCalibrator::Line line = calibrator.GetKnownVolumeLine();
        EXPECT_EQ(line.slope, m.slope) << m.mode;  // quarters: exact in binary
        EXPECT_EQ(line.offset, m.offset) << m.mode;
    }
    Store(14, {{63, 3}});
    EXPECT_TRUE(std::isnan(calibrator.GetKnownVolumeLine().slope));
    EXPECT_TRUE(std::isnan(calibrator.GetKnownVolumeLine().offset));
}

TEST_F(VolumeCalibration, RefusesUnitsWhenACalibratedValueIsNotFinite)
{
    const auto calibrate = [&] {
        ComPtr<IUnknown> units;
        const bool made = calibrator.Calibrate(1, units.ReleaseAndGetAddressOf());
        EXPECT_EQ(made, static_cast<bool>(units));
        return made;
    };
    Use(1, Conductance | AlphaStep);
    ASSERT_TRUE(calibrate());
    Store(10, {{42, 0}});  // alpha 0: ±inf
    EXPECT_FALSE(calibrate());

    // Equal raw points from a stored record, where no check refused them.
    Use(1, Conductance);
    ASSERT_TRUE(
        LoadPrimary(ModelOf(3), Bytes().f64(5).f64(1).f64(5).f64(2).u8(1).unit(7, L"S").str()));
    EXPECT_FALSE(calibrate());

    // Known volumes in mode 1 with a base stroke volume of 0: both points are one.
    Use(3, Known);
    Store(14, {{63, 1}, {67, 0}, {70, 9}});
    EXPECT_FALSE(calibrate());
    Store(14, {{63, 3}});
    EXPECT_FALSE(calibrate()) << "mode 3 has no line";
}

// The numbers of a calculation text, in order.
std::vector<double> NumbersIn(const std::wstring& text)
{
    std::vector<double> numbers;
    const wchar_t* at = text.c_str();
    while (*at != 0) {
        const bool starts = std::iswdigit(static_cast<wint_t>(*at)) ||
                            (*at == L'-' && std::iswdigit(static_cast<wint_t>(at[1])));
        if (!starts) {
            ++at;
            continue;
        }
        wchar_t* end = nullptr;
        numbers.push_back(std::wcstod(at, &end));
        at = end;
    }
    return numbers;
}

bool SameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

TEST_F(VolumeCalibration, BuildsTheTextOfTheRawAndCuvetteLines)
{
    Use(0, 0);
    EXPECT_EQ(calibrator.BuildExpression(4).CStr(), std::wstring(L"ch5")) << "nothing to calibrate";

    // A conductance slope of 123.4567 and an offset of 0.5, a cuvette line of 2 and -3.
    Store(3, {{8, 0}, {9, 0.5}, {10, 2}, {11, 247.4134}});
    Store(5, {{15, 2}, {16, -3}});
    Use(0, Conductance | Cuvette);
    const std::wstring text = calibrator.BuildExpression(1).CStr();
    EXPECT_NE(text.find(L"* ch(2, \"base\") +"), std::wstring::npos) << "in base units";
    const VolumeCalibrator::Line line = calibrator.GetConductanceLine();
    const std::vector<double> numbers = NumbersIn(text);
    ASSERT_EQ(numbers.size(), 5u) << "c, a, channel, b, k";
    EXPECT_TRUE(SameBits(numbers[0], 2));
    EXPECT_TRUE(SameBits(numbers[1], line.slope)) << "not six digits: 123.457 would not do";
    EXPECT_TRUE(SameBits(numbers[3], line.offset));
    EXPECT_TRUE(SameBits(numbers[4], -3));
    EXPECT_EQ(text.substr(0, 6), L"(2 * (");
    EXPECT_EQ(text.substr(text.size() - 7), L") + -3)");

    // Through the engine on the base samples 1, 2, 3: 2 × (123.4567 x + 0.5) - 3 by hand. The
    // engine's sources carry floats: each of its four operations may round to 2^-24.
    const std::vector<float> read = Read(text);
    const double expected[] = {244.9134, 491.8268, 738.7402};
    ASSERT_EQ(read.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(read[i], expected[i], expected[i] * 4 * std::ldexp(1.0, -24)) << i;
}

TEST_F(VolumeCalibration, BuildsTheTextOfWhicheverLineIsApplied)
{
    const auto text = [&](LONG channel) {
        return std::wstring(calibrator.BuildExpression(channel).CStr());
    };
    Use(2, Volume);
    EXPECT_EQ(text(0), L"ch1") << "no cached units, no conductance or cuvette line";
    calibrator.PrepareChannel(0);
    EXPECT_EQ(text(0), L"(20 * ch(1, \"base\") + 10)") << "the volume line, whatever the workflow";
    Use(0, Known);
    EXPECT_EQ(text(0), L"(2 * ch(1, \"base\") + 0)");
    Use(0, Cuvette);
    EXPECT_EQ(text(0), L"(0.5 * ch(1, \"base\") + 0.25)");
    Use(6, Conductance | Rho | Saline | AlphaStep);
    EXPECT_EQ(text(0), L"(3 * ch(1, \"base\") + 2)") << "no rho, saline or alpha, no prefix";

    // Lines whose numbers are not finite count as not applied.
    Store(3, {{10, 1}});  // both raw points 1
    EXPECT_EQ(text(1), L"ch2") << "nothing cached and no line";
    Use(0, Conductance | Cuvette);
    EXPECT_EQ(text(1), L"(0.5 * ch(2, \"base\") + 0.25)");
    Store(5, {{15, NoValueNaN}});
    EXPECT_EQ(text(0), L"ch(1, \"base\")") << "cached units without a conversion";

    // The channel's own conversion, when it has one.
    ApplyUnits(2, TwoPointUnits(L"V", 1, {L"0V", L"4V", L"1", L"2"}, L"L", 1).Get());
    calibrator.PrepareChannel(2);
    EXPECT_EQ(text(2), L"(0.25 * ch(3, \"base\") + 1)");
}

// The volume before the saline and alpha steps in the calibrated unit, read through the engine
// on the base samples 1, 2 and 3; by hand from the lines at the top, saline and alpha left out.
// The engine's sources carry floats: each of its operations may round to 2^-24.
TEST_F(VolumeCalibration, BuildsTheVolumeBeforeSalineInTheCalibratedUnit)
{
    Use(0, 0);
    EXPECT_EQ(calibrator.BuildExpressionBeforeSaline(1).CStr(), std::wstring(L"ch2")) << "nothing calibrated";
    // Known volumes of mode 3 have no line: the channel gets no units and shows what it did.
    Store(14, {{63, 3}});
    Use(3, Known);
    EXPECT_EQ(calibrator.BuildExpressionBeforeSaline(1).CStr(), std::wstring(L"ch2")) << "no finite line";
    const struct {
        std::int32_t type;
        unsigned applied;
        double expected[3];
    } cases[] = {
        {0, Saline, {1, 2, 3}},                                       // the channel as it is
        {0, Cuvette | Saline, {750000, 1250000, 1750000}},            // 0.5 / 1e-6 x + 0.25 / 1e-6
        {1, Conductance | Cuvette | Saline | AlphaStep, {2750000, 4250000, 5750000}},  // 500000 (3x + 2) + 250000
        {2, Volume | Saline | AlphaStep, {30000, 50000, 70000}},      // (20x + 10) / 1e-3
        {4, Volume | Saline | AlphaStep, {30000, 50000, 70000}},
        {6, Conductance | Rho | Saline | AlphaStep, {60e6, 96e6, 132e6}},  // 2² × (3x + 2) / 1e-3 × 3 / 1e-3
        {6, Rho | Saline, {12000, 24000, 36000}},                     // 2² × x × 3 / 0.001
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + ", applied " + std::to_string(c.applied));
        Use(c.type, c.applied);
        const std::vector<float> read = Read(calibrator.BuildExpressionBeforeSaline(1).CStr());
        ASSERT_EQ(read.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(read[i], c.expected[i], c.expected[i] * 4 * std::ldexp(1.0, -24)) << i;
    }
}

TEST_F(VolumeCalibration, GivesUnitsThatReadAsEvaluateSampleBySample)
{
    // Workflow 1 with every step of it: the channel in mS read into µL.
    Use(1, Conductance | Cuvette | Saline | AlphaStep);
    ComPtr<IUnknown> units;
    ASSERT_TRUE(calibrator.Calibrate(1, units.ReleaseAndGetAddressOf()));
    const UnitsView view = ViewOf(units.Get());
    EXPECT_EQ(view.points[0], L"1mS");
    EXPECT_EQ(view.points[1], L"10mS");
    EXPECT_EQ(view.convertedUnit, L"L");
    EXPECT_EQ(view.conversion.prefixIndex, 6u);
    ApplyUnits(1, units.Get());
    EXPECT_EQ(data->record(0).channel(1).calibrated_unit, L"\u00B5L");

    // The units object's line goes through Evaluate at 1 and 10 to 15 decimals, and the engine
    // gives floats: a relative 2^-24 and the texts' 5e-16 scaled by the line's span.
    const std::vector<float> read = Read(L"ch2");
    const std::vector<float> base = Read(L"ch(2, \"base\")");
    ASSERT_EQ(read.size(), base.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        const double expected = calibrator.Evaluate(1, base[i], 1e-6);
        EXPECT_NEAR(read[i], expected, std::fabs(expected) * std::ldexp(1.0, -23) + 1e-12) << i;
    }
    // By hand at x = 2: ((0.5 / 1e-6 × 1e-3 × 8000 + 250000) - 0.004 / 1e-6) / 0.5.
    EXPECT_NEAR(read[1], 8492000.0, 8492000.0 * std::ldexp(1.0, -23));

    // The units stand for every record until a model or the workflow changes.
    EXPECT_TRUE(calibrator.IsAppliedToAllRecords(1));
    Use(5, Conductance | Cuvette | Saline | AlphaStep);
    EXPECT_TRUE(calibrator.IsAppliedToAllRecords(1)) << "type 5 takes the same steps";
    Use(2, Conductance | Cuvette | Saline | AlphaStep);
    EXPECT_FALSE(calibrator.IsAppliedToAllRecords(1));
    Use(1, Conductance | Cuvette | Saline | AlphaStep);
    Store(6, {{18, 0.005}});
    EXPECT_FALSE(calibrator.IsAppliedToAllRecords(1));
}

}  // namespace
}  // namespace calibration_tests

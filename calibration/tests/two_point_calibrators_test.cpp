#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>

#include "calibration/tests/calibrator_fixture.h"
#include "calibration/two_point_calibrators.h"
#include "foundation/marker_nan.h"
#include "host/tavrin_document.h"

namespace calibration_tests {
namespace {

using TwoPointCalibrators = CalibratorDocument;

// The pressure calibration of the example: a channel in volts shown as mV, 0.5 mV is 0 mmHg and
// 10.5 mV is 100 mmHg, the raw points stored in volts.
const std::vector<std::pair<std::int32_t, double>> pressureExample = {
    {3, 0.0005}, {4, 0}, {5, 0.0105}, {6, 100}, {7, 1}};

// A decimal comma, as a user's locale may have it.
class CommaPoint : public std::numpunct<wchar_t> {
protected:
    wchar_t do_decimal_point() const override { return L','; }
};

class GlobalLocale {
public:
    explicit GlobalLocale(const std::locale& locale) : m_previous(std::locale::global(locale)) {}
    ~GlobalLocale() { std::locale::global(m_previous); }

private:
    std::locale m_previous;
};

TEST_F(TwoPointCalibrators, MakeTheExamplesLineThroughItsPointTexts)
{
    CalibratorBase& pressure = *document->GetPressureCalibrator();
    Cache(pressure, 2, PlainUnits(L"V", 7).Get());
    Set(2, pressureExample);
    ComPtr<IUnknown> units;
    ASSERT_TRUE(pressure.Calibrate(2, units.ReleaseAndGetAddressOf()));
    const UnitsView view = ViewOf(units.Get());
    EXPECT_EQ(view.points, (std::vector<std::wstring>{L"0.5mV", L"10.5mV", L"0", L"100"}));
    EXPECT_EQ(view.kind, UnitsTwoPointConversion);
    EXPECT_EQ(view.rawUnit, L"V");
    EXPECT_EQ(view.rawPrefix, 7u);
    EXPECT_EQ(view.convertedUnit, L"mmHg");
    EXPECT_EQ(view.conversion.prefixIndex, 1u);
    EXPECT_EQ(view.conversion.conversionSet, 1u);
    // By hand: (100 - 0) mmHg / (0.0105 - 0.0005) V = 10000 mmHg/V, and 0 - 10000 × 0.0005 = -5.
    // The texts hold the values exactly in decimal; the host reads them into doubles and scales
    // by 1e-3, a few roundings of 1.1e-16 each.
    EXPECT_NEAR(view.conversion.scale, 10000.0, 10000.0 * 1e-14);
    EXPECT_NEAR(view.conversion.offset, -5.0, 5.0 * 1e-14);
}

TEST_F(TwoPointCalibrators, WriteThePointTextsInTheUsersNotation)
{
    CalibratorBase& pressure = *document->GetPressureCalibrator();
    Cache(pressure, 2, PlainUnits(L"V", 7).Get());
    Set(2, pressureExample);
    const GlobalLocale comma(std::locale(std::locale::classic(), new CommaPoint));
    ComPtr<IUnknown> units;
    ASSERT_TRUE(pressure.Calibrate(2, units.ReleaseAndGetAddressOf()));
    const UnitsView view = ViewOf(units.Get());
    EXPECT_EQ(view.points, (std::vector<std::wstring>{L"0,5mV", L"10,5mV", L"0", L"100"}));
    EXPECT_NEAR(view.conversion.scale, 10000.0, 10000.0 * 1e-14) << "the host reads them alike";
}

// The host reads the line back from the point texts. From a millionth up to 1, fifteen decimals
// carry nine digits or more, and the texts are the ones documents already hold; below, a value
// keeps fifteen significant digits, where fifteen decimals would keep few or none (1e-16 read
// as 0 gave two equal points and no line). From 1 up a text keeps fifteen significant digits,
// not fifteen decimals: the digits past a double's fifteenth carry only its binary rounding
// (33.333333333333336), and from 1e15 up scientific notation keeps them, where fixed notation
// wrote every integer digit (1e300 ran to 301 of them).
TEST_F(TwoPointCalibrators, PointTextsCarryEveryValueTheHostReadsTheLineFrom)
{
    CalibratorBase& pressure = *document->GetPressureCalibrator();
    Cache(pressure, 2, PlainUnits(L"V", 1).Get());
    const struct {
        double calibrated;
        std::wstring text;
    } cases[] = {
        {1e-16, L"0.0000000000000001"},
        {-2.5e-20, L"-0.000000000000000000025"},
        {1.234567890123456789e-7, L"0.000000123456789012346"},
        {1e-300, L"0." + std::wstring(299, L'0') + L"1"},
        {1e-6, L"0.000001"},
        {0.012345678901234567, L"0.012345678901235"},
        {1.5e-6, L"0.0000015"},
        {0.0, L"0"},
        {100.0 / 3.0, L"33.3333333333333"},
        {123456.789, L"123456.789"},
        {1.2345678901234567e15, L"1.23456789012346e15"},
        {-2.5e20, L"-2.5e20"},
        {1e38, L"1e38"},
        {1e300, L"1e300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.calibrated);
        Set(2, {{3, 1}, {4, c.calibrated}, {5, 3}, {6, 1}, {7, 1}});
        ComPtr<IUnknown> units;
        ASSERT_TRUE(pressure.Calibrate(2, units.ReleaseAndGetAddressOf()));
        const UnitsView view = ViewOf(units.Get());
        EXPECT_EQ(view.points, (std::vector<std::wstring>{L"1V", L"3V", c.text, L"1"}));
        // By hand: (c − 1) / (1 − 3) per volt, through (1 V, c): each text holds the value to
        // fifteen digits (within 5e-15 of it, relatively), a few roundings of 1.1e-16 follow.
        const double scale = (c.calibrated - 1.0) / -2.0;
        const double offset = c.calibrated - scale;
        EXPECT_NEAR(view.conversion.scale, scale, 1e-14 * std::abs(scale));
        EXPECT_NEAR(view.conversion.offset, offset, 1e-14 * std::max(1.0, std::abs(offset)));
    }
    // Both calibrated values far below a millionth: a line of scale 1e-16 per volt.
    Set(2, {{3, 0}, {4, 0}, {5, 1}, {6, 1e-16}, {7, 1}});
    ComPtr<IUnknown> units;
    ASSERT_TRUE(pressure.Calibrate(2, units.ReleaseAndGetAddressOf()));
    const UnitsView view = ViewOf(units.Get());
    EXPECT_EQ(view.points, (std::vector<std::wstring>{L"0V", L"1V", L"0", L"0.0000000000000001"}));
    EXPECT_NEAR(view.conversion.scale, 1e-16, 1e-30);
    EXPECT_EQ(view.conversion.offset, 0.0);
}

TEST_F(TwoPointCalibrators, GiveTheUncalibratedUnitsBackWhileNotApplied)
{
    CalibratorBase& pressure = *document->GetPressureCalibrator();
    ComPtr<IUnknown> units;
    EXPECT_FALSE(pressure.Calibrate(0, units.ReleaseAndGetAddressOf())) << "nothing cached";
    EXPECT_FALSE(units);

    pressure.PrepareChannel(0);
    ASSERT_TRUE(pressure.Calibrate(0, units.ReleaseAndGetAddressOf()));
    EXPECT_EQ(units, pressure.FindChannelUnits(0));
    EXPECT_EQ(ViewOf(units.Get()).kind, UnitsNoConversion);
    EXPECT_EQ(ViewOf(units.Get()).rawUnit, L"mmHg");
}

TEST_F(TwoPointCalibrators, RefuseValuesThatAreNotFinite)
{
    CalibratorBase& pressure = *document->GetPressureCalibrator();
    const double values[] = {NoValueNaN, InvalidNaN, std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (const std::int32_t id : {3, 4, 5, 6})
        for (const double value : values) {
            Set(2, pressureExample);
            ModelOf(2).SetDoubleSetting(id, value);
            ComPtr<IUnknown> units;
            EXPECT_FALSE(pressure.Calibrate(0, units.ReleaseAndGetAddressOf())) << id;
            EXPECT_FALSE(units);
        }
    // Equal raw points that the model's check would refuse give no line either.
    Set(2, {{3, 1}, {4, 0}, {5, 1}, {6, 100}, {7, 1}});
    ComPtr<IUnknown> units;
    EXPECT_FALSE(pressure.Calibrate(0, units.ReleaseAndGetAddressOf()));
}

TEST_F(TwoPointCalibrators, ThePhaseIsInDegreesOfItsOwnModel)
{
    CalibratorBase& phase = *document->GetPhaseCalibrator();
    EXPECT_FALSE(phase.IsCalibrated());
    Set(15, {{77, 1}, {78, 10}, {79, 3}, {80, 30}, {81, 1}});
    EXPECT_TRUE(phase.IsCalibrated());
    EXPECT_FALSE(document->GetPressureCalibrator()->IsCalibrated());
    ComPtr<IUnknown> units;
    ASSERT_TRUE(phase.Calibrate(2, units.ReleaseAndGetAddressOf()));
    const UnitsView view = ViewOf(units.Get());
    EXPECT_EQ(view.convertedUnit, L"\u00B0");
    EXPECT_EQ(view.points, (std::vector<std::wstring>{L"1V", L"3V", L"10", L"30"}));
    EXPECT_EQ(view.conversion.scale, 10.0);  // (10 - 30) / (1 - 3), exact in binary
    EXPECT_EQ(view.conversion.offset, 0.0);
}

TEST_F(TwoPointCalibrators, TheMagnitudeTakesItsEnteredUnitOnlyInTheAdmittanceWorkflows)
{
    CalibratorBase& magnitude = *document->GetMagnitudeCalibrator();
    ModelOf(16).SetTextSetting(87, VSK::PrefixedUnit(L"S", 6));
    Set(16, {{83, 1}, {84, 2e-6}, {85, 3}, {86, 8e-6}, {88, 1}});
    for (const std::int32_t type : {0, 1, 2, 3, 4, 5, 6}) {
        SetWorkflow(type);
        const VSK::PrefixedUnit unit = magnitude.GetUnits(1);
        const bool entered = type >= 4;
        EXPECT_EQ(unit.GetText(), entered ? L"\u00B5S" : L"mS") << type;
    }
    // The stored values are siemens; the host is given them in µS, the unit they were typed in.
    ComPtr<IUnknown> units;
    ASSERT_TRUE(magnitude.Calibrate(1, units.ReleaseAndGetAddressOf()));
    const UnitsView view = ViewOf(units.Get());
    EXPECT_EQ(view.points, (std::vector<std::wstring>{L"1mS", L"3mS", L"2", L"8"}));
    EXPECT_EQ(view.convertedUnit, L"S");
    EXPECT_EQ(view.conversion.prefixIndex, 6u);
    // The channel's unit "mS" is its base unit here: (2e-6 - 8e-6) S / (1 - 3) mS = 3e-6 and
    // 2e-6 - 3e-6 × 1 = -1e-6, each within a few roundings of the texts' values.
    EXPECT_NEAR(view.conversion.scale, 3e-6, 3e-6 * 1e-14);
    EXPECT_NEAR(view.conversion.offset, -1e-6, 1e-6 * 1e-14);
}

}  // namespace
}  // namespace calibration_tests

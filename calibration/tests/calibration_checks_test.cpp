#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "calibration/tests/model_fixture.h"
#include "calibration/unit_choice_lists.h"
#include "document/models/setting_limits.h"
#include "foundation/marker_nan.h"

namespace calibration_tests {
namespace {

constexpr double Marker = InvalidNaN;  // a text that was not a number
constexpr double Blank = NoValueNaN;

struct Setting {
    std::int32_t kind;
    std::int32_t id;
    double value;
};

struct Status {
    std::int32_t code;
    std::wstring title;
    std::wstring text;
};

const Status Nothing{0, L"", L""};
const Status NotComplete{1, L"", L""};

struct CheckCase {
    std::string what;
    std::int32_t kind;
    std::vector<Setting> settings;
    Status validation;
    Status apply;
};

::testing::AssertionResult Is(const IdStringPair& status, const Status& expected)
{
    if (status.code == expected.code && status.title.CStr() == expected.title &&
        status.message.CStr() == expected.text)
        return ::testing::AssertionSuccess();
    VSK::String title = status.title;
    VSK::String text = status.message;
    return ::testing::AssertionFailure() << "{" << status.code << ", \"" << title.NarrowCopy()
                                         << "\", \"" << text.NarrowCopy() << "\"}";
}

// The settings of each case go into a fresh document whose workflow is off unless the case
// switches it on.
void ExpectChecks(const std::vector<CheckCase>& cases)
{
    for (const CheckCase& c : cases) {
        HostedDocument hosted;
        SetNumber(hosted.ModelOf(1), 34, 0);
        for (const Setting& setting : c.settings)
            SetNumber(hosted.ModelOf(setting.kind), setting.id, setting.value);
        ModelBaseNoTpl& model = hosted.ModelOf(c.kind);
        EXPECT_TRUE(Is(model.GetValidationStatus(), c.validation)) << c.what;
        EXPECT_TRUE(Is(model.GetApplyStatus(), c.apply)) << c.what;
    }
}

// A complete set-up: workflow type 1 on channels 0 and 1, with the workflow on.
std::vector<Setting> CompleteSetup(std::int32_t workflowType = 1)
{
    return {{1, 34, 1}, {1, 0, static_cast<double>(workflowType)}, {1, 1, 0}, {1, 2, 1}};
}

std::vector<Setting> With(std::vector<Setting> settings, const std::vector<Setting>& more)
{
    settings.insert(settings.end(), more.begin(), more.end());
    return settings;
}

// The two-point kinds share their checks; only their ids and words differ.
struct TwoPointKind {
    std::int32_t kind;
    std::int32_t firstBase, firstConverted, secondBase, secondConverted, applied;
    std::wstring noun;
    std::wstring notANumberCaption;
    std::wstring prerequisite;
    std::wstring fillIn;
};

std::vector<CheckCase> TwoPointCases(const TwoPointKind& k)
{
    const auto points = [&](double b1, double c1, double b2, double c2) {
        return std::vector<Setting>{{k.kind, k.firstBase, b1},
                                    {k.kind, k.firstConverted, c1},
                                    {k.kind, k.secondBase, b2},
                                    {k.kind, k.secondConverted, c2}};
    };
    const auto notANumber = [&](const std::wstring& which, const std::wstring& value) {
        return Status{1, k.notANumberCaption,
                      L"The " + which + L" " + value + L" " + k.noun + L" value is not a number."};
    };
    const Status fillIn{1, L"Can't Apply Calibration", k.fillIn};
    const Status baseEqual{1, L"Invalid Calibration Value",
                           L"The base " + k.noun + L" values cannot be equal."};
    const Status convertedEqual{1, L"Invalid Calibration Value",
                                L"The converted " + k.noun + L" values cannot be equal."};
    // The channel's units take the line as a normal slope and a finite offset, in base units.
    const Status noSlope{1, L"Invalid Calibration Value", L"The two points make a line too steep or too flat to calibrate."};
    const Status noOffset{1, L"Invalid Calibration Value", L"The two points make a line whose offset is not a finite number."};
    const double infinite = std::numeric_limits<double>::infinity();
    const std::vector<Setting> valid = points(0.5, 0, 10.5, 100);
    return {
        {"blank", k.kind, {}, Nothing, fillIn},
        {"first base not a number", k.kind, points(Marker, Marker, Marker, Marker),
         notANumber(L"first", L"base"), fillIn},
        {"second base not a number", k.kind, points(1, Marker, Marker, 2),
         notANumber(L"second", L"base"), fillIn},
        {"first converted not a number", k.kind, points(1, Marker, 2, Marker),
         notANumber(L"first", L"converted"), fillIn},
        {"second converted not a number", k.kind, points(1, 3, 2, Marker),
         notANumber(L"second", L"converted"), fillIn},
        {"equal bases", k.kind, points(10, 0, 10, 100), baseEqual, NotComplete},
        {"bases both below 1e-32", k.kind, points(1e-40, 0, 0, 100), baseEqual, NotComplete},
        {"bases equal before converted", k.kind, points(10, 5, 10, 5), baseEqual, NotComplete},
        {"equal converted values", k.kind, points(0, 5, 10, 5), convertedEqual, NotComplete},
        {"a blank value", k.kind, points(0, 0, 10, Blank), Nothing, fillIn},
        // 1e300 over 1e-10: a slope of 1e310, beyond every double; 1e-10 over 1e300: 1e-310, below
        // the least normal one.
        {"a line too steep", k.kind, points(0, 0, 1e-10, 1e300), noSlope, NotComplete},
        {"a line too flat", k.kind, points(0, 0, 1e300, 1e-10), noSlope, NotComplete},
        {"a converted value without end", k.kind, points(0, 0, 1, infinite), noSlope, NotComplete},
        {"a line too steep, applied", k.kind, With(points(0, 0, 1e-10, 1e300), {{k.kind, k.applied, 1}}), noSlope,
         Nothing},
        // A slope of 1e308 / 5e9 = 2e298 that meets 0 at 1e10: its offset is -2e308.
        {"an offset without end", k.kind, points(1e10, 0, 1.5e10, 1e308), noOffset, NotComplete},
        {"the steepest slope there is", k.kind, points(0, 0, 1, 1.7e308), Nothing, NotComplete},
        {"a slope of 1e-307", k.kind, points(0, 0, 1e300, 1e-7), Nothing, NotComplete},
        {"valid, not applied", k.kind, valid, Nothing, NotComplete},
        {"valid and applied", k.kind, With(valid, {{k.kind, k.applied, 1}}), Nothing, Nothing},
        {"workflow on, set-up incomplete", k.kind,
         With({{1, 34, 1}}, With(valid, {{k.kind, k.applied, 1}})), Nothing,
         {1, L"Can't Apply Calibration", k.prerequisite}},
        {"workflow on, set-up complete", k.kind,
         With(CompleteSetup(), With(valid, {{k.kind, k.applied, 1}})), Nothing, Nothing},
    };
}

using CalibrationChecks = ModelDocument;

TEST_F(CalibrationChecks, OfTheTwoPointKinds)
{
    const TwoPointKind kinds[] = {
        {2, 3, 4, 5, 6, 7, L"pressure", L"Not A Number",
         L"Complete the setup step before applying pressure calibration.",
         L"Fill in all the pressure calibration boxes before applying."},
        {3, 8, 9, 10, 11, 12, L"conductance", L"Not A Number",
         L"Complete the setup step before applying conductance calibration.",
         L"Fill in all the conductance calibration boxes before applying."},
        {15, 77, 78, 79, 80, 81, L"phase", L"Not A Number",
         L"Complete the setup step before applying phase calibration.",
         L"Fill in all the phase calibration boxes before applying."},
        {16, 83, 84, 85, 86, 88, L"magnitude", L"Not A Number",
         L"Complete the setup step before applying magnitude calibration.",
         L"Fill in all the magnitude calibration boxes before applying."},
        {11, 50, 52, 51, 53, 54, L"volume", L"The text entered is not a number.",
         L"Complete the setup step before applying volume calibration.",
         L"Fill in all the volume calibration boxes before applying."},
    };
    for (const TwoPointKind& kind : kinds) {
        SCOPED_TRACE("kind " + std::to_string(kind.kind));
        ExpectChecks(TwoPointCases(kind));
    }
}

TEST_F(CalibrationChecks, OfTheKnownVolumesByMode)
{
    const auto volumes = [](double mode, double esv, double edv, double sv, double cesv,
                            double cedv, double csv) {
        return std::vector<Setting>{{14, 63, mode}, {14, 65, esv},  {14, 66, edv}, {14, 67, sv},
                                    {14, 68, cesv}, {14, 69, cedv}, {14, 70, csv}};
    };
    const std::wstring caption = L"The text entered is not a number.";
    const Status firstBase{1, caption, L"The first base volume value is not a number."};
    const Status secondBase{1, caption, L"The second base volume value is not a number."};
    const Status secondConverted{1, caption, L"The second converted volume value is not a number."};
    const Status baseEqual{1, L"Invalid Calibration Value",
                           L"The base volume values cannot be equal."};
    const Status convertedEqual{1, L"Invalid Calibration Value",
                                L"The converted volume values cannot be equal."};
    const Status fillIn{1, L"Can't Apply Calibration",
                        L"Fill in all the volume calibration boxes before applying."};
    const Status inconsistent{1, L"Base and converted values should be consistent.",
                              L"Please ensure the correct volume values are placed in the proper "
                              L"areas."};
    const auto invalid = [](const wchar_t* text) {
        return Status{1, L"Invalid Calibration Value", text};
    };
    ExpectChecks({
        // A blank value counts as not a number in this model.
        {"mode 0, all blank", 14, {}, firstBase, fillIn},
        {"mode 0, the EDV blank", 14, volumes(0, 40, Blank, Blank, 60, 100, Blank), secondBase,
         fillIn},
        {"mode 0, a stroke volume is not used", 14, volumes(0, 40, 80, Blank, 60, 100, Marker),
         Nothing, NotComplete},
        {"mode 0, converted EDV", 14, volumes(0, 40, 80, 1, 60, Marker, 1), secondConverted,
         fillIn},
        {"mode 0, equal bases", 14, volumes(0, 40, 40, 1, 60, 100, 1), baseEqual, NotComplete},
        {"mode 0, equal converted", 14, volumes(0, 40, 80, 1, 60, 60, 1), convertedEqual,
         NotComplete},
        {"mode 0, ESV above EDV", 14, volumes(0, 80, 40, 1, 60, 100, 1),
         invalid(L"The base End Systolic Volume value must be less than the base End Diastolic "
                 L"Volume value."),
         NotComplete},
        {"mode 0, converted ESV above EDV", 14, volumes(0, 40, 80, 1, 100, 60, 1),
         invalid(L"The converted End Systolic Volume value must be less than the converted End "
                 L"Diastolic Volume value."),
         NotComplete},
        {"mode 0, applied", 14, With(volumes(0, 40, 80, 1, 60, 100, 1), {{14, 71, 1}}), Nothing,
         Nothing},
        {"mode 1, stroke volume blank", 14, volumes(1, 40, 80, Blank, 60, 100, 20), secondBase,
         fillIn},
        {"mode 1, inconsistent: 40, 60 against 70, 50", 14, volumes(1, 40, 0, 60, 70, 0, 50),
         inconsistent, NotComplete},
        {"mode 1, inconsistent the other way", 14, volumes(1, 60, 0, 40, 50, 0, 70), inconsistent,
         NotComplete},
        {"mode 1, consistent", 14, volumes(1, 60, 0, 40, 70, 0, 50), Nothing, NotComplete},
        {"mode 1, equal", 14, volumes(1, 40, 0, 40, 70, 0, 50), baseEqual, NotComplete},
        {"mode 1, base stroke volume 0", 14, volumes(1, 40, 0, 0, 70, 0, 50), baseEqual,
         NotComplete},
        {"mode 2, converted stroke volume 1e-40", 14, volumes(2, 0, 80, 60, 0, 90, 1e-40),
         convertedEqual, NotComplete},
        {"mode 0 has no stroke volumes to check", 14, volumes(0, 0, 80, 0, 10, 90, 0), Nothing,
         NotComplete},
        {"mode 2, SV 80 above EDV 60", 14, volumes(2, 0, 60, 80, 0, 10, 90),
         invalid(L"The base Stroke Volume value must be less than the base End Diastolic Volume "
                 L"value."),
         NotComplete},
        {"mode 2, converted SV above EDV", 14, volumes(2, 0, 80, 60, 0, 90, 100),
         invalid(L"The converted Stroke Volume value must be less than the converted End "
                 L"Diastolic Volume value."),
         NotComplete},
        {"mode 2, an ESV is not used", 14, volumes(2, Marker, 80, 60, Blank, 90, 80), Nothing,
         NotComplete},
        {"mode 3 checks nothing and needs nothing", 14, volumes(3, Marker, Blank, 1, 1, 1, 1),
         Nothing, NotComplete},
        {"workflow on, set-up incomplete", 14,
         With({{1, 34, 1}}, volumes(0, 40, 80, 1, 60, 100, 1)), Nothing,
         {1, L"Can't Apply Calibration",
          L"Complete the setup step before applying volume calibration."}},
    });
}

TEST_F(CalibrationChecks, OfAlphaRhoCuvetteAndSaline)
{
    const Status alphaFillIn{1, L"Can't Apply Calibration",
                             L"Fill in all the alpha calibration boxes before applying."};
    const Status rhoFillIn{1, L"Can't Apply Calibration",
                           L"Fill in all the Rho calibration boxes before applying."};
    const Status cuvetteFillIn{1, L"Can't Apply Calibration",
                               L"Fill in all the cuvette calibration boxes before applying."};
    const Status salineFillIn{1, L"Can't Apply Calibration",
                              L"Enter a value for parallel conductance before applying."};
    const auto notANumber = [](const wchar_t* text) { return Status{1, L"Not A Number", text}; };
    const auto outOfRange = [](const wchar_t* text) { return Status{1, L"Out of Range", text}; };
    const Status rhoNoLength{1, L"Can't Apply Calibration", L"Choose a catheter segment, or enter its length, before applying Rho calibration."};
    const Status rhoLength = outOfRange(L"The segment length must lie between 0.5 mm and 200 mm (0.0005 m and 0.2 m).");
    const Status rhoRange = outOfRange(L"Rho must lie between 0.3 and 10 ohm-m.");
    ExpectChecks({
        {"alpha blank", 10, {}, Nothing, alphaFillIn},
        {"alpha not a number",
         10,
         {{10, 42, Marker}},
         notANumber(L"The alpha value is not a number."),
         alphaFillIn},
        {"alpha -0.5",
         10,
         {{10, 42, -0.5}},
         outOfRange(L"The alpha factor must be greater than 0"),
         NotComplete},
        {"alpha 0", 10, {{10, 42, 0}}, outOfRange(L"Alpha can not be exactly 0.0"), NotComplete},
        {"alpha 1e-40",
         10,
         {{10, 42, 1e-40}},
         outOfRange(L"Alpha can not be exactly 0.0"),
         NotComplete},
        {"alpha, stroke volume reference",
         10,
         {{10, 42, 0.8}, {10, 47, Marker}},
         notANumber(L"The base stroke volume value is not a number."),
         NotComplete},
        {"alpha, scaled stroke volume",
         10,
         {{10, 42, 0.8}, {10, 48, Marker}},
         notANumber(L"The scaled stroke volume value is not a number."),
         NotComplete},
        {"alpha, cardiac output reference",
         10,
         {{10, 42, 0.8}, {10, 44, 1}, {10, 47, Marker}, {10, 45, Marker}},
         notANumber(L"The base cardiac output value is not a number."),
         NotComplete},
        {"alpha, scaled cardiac output",
         10,
         {{10, 42, 0.8}, {10, 44, 1}, {10, 46, Marker}},
         notANumber(L"The scaled cardiac output value is not a number."),
         NotComplete},
        // Beyond 1e20 (+inf with it) no calibration holds alpha; 1e20 itself is taken.
        {"alpha +inf",
         10,
         {{10, 42, std::numeric_limits<double>::infinity()}},
         outOfRange(L"The alpha factor must be at most 1e+20."),
         NotComplete},
        {"alpha 1e308", 10, {{10, 42, 1e308}}, outOfRange(L"The alpha factor must be at most 1e+20."), NotComplete},
        {"alpha 2e20", 10, {{10, 42, 2e20}}, outOfRange(L"The alpha factor must be at most 1e+20."), NotComplete},
        {"alpha 1e20", 10, {{10, 42, 1e20}}, Nothing, NotComplete},
        {"alpha -inf",
         10,
         {{10, 42, -std::numeric_limits<double>::infinity()}},
         outOfRange(L"The alpha factor must be greater than 0"),
         NotComplete},
        {"alpha has no prerequisite",
         10,
         {{1, 34, 1}, {10, 42, 0.8}, {10, 43, 1}},
         Nothing,
         Nothing},
        {"rho blank", 19, {}, Nothing, rhoFillIn},
        {"rho segment length",
         19,
         {{19, 89, Marker}, {19, 90, Marker}},
         notANumber(L"The segment length value is not a number."),
         rhoFillIn},
        {"rho",
         19,
         {{19, 89, 0.07}, {19, 90, Marker}},
         notANumber(L"The rho value is not a number."),
         rhoFillIn},
        {"rho applied", 19, {{19, 89, 0.07}, {19, 90, 1.5}, {19, 91, 1}}, Nothing, Nothing},
        {"rho, set-up incomplete",
         19,
         {{1, 34, 1}, {19, 89, 0.07}, {19, 90, 1.5}},
         Nothing,
         {1, L"Can't Apply Calibration",
          L"Complete the setup step before applying Rho calibration."}},
        // A length of 0 is none yet: every volume would be 0.
        {"rho, segment length 0", 19, {{19, 89, 0}, {19, 90, 1.4}}, Nothing, rhoNoLength},
        {"rho, segment length 0 applied", 19, {{19, 89, 0}, {19, 90, 1.4}, {19, 91, 1}}, Nothing, rhoNoLength},
        {"rho, segment length 0 and rho blank", 19, {{19, 89, 0}}, Nothing, rhoFillIn},
        {"rho, segment length 0, set-up incomplete",
         19,
         {{1, 34, 1}, {19, 89, 0}, {19, 90, 1.4}},
         Nothing,
         {1, L"Can't Apply Calibration",
          L"Complete the setup step before applying Rho calibration."}},
        {"rho, segment of 5 m", 19, {{19, 89, 5}, {19, 90, 1.4}}, rhoLength, NotComplete},
        {"rho, segment of 0.4 mm", 19, {{19, 89, 0.0004}, {19, 90, 1.4}}, rhoLength, NotComplete},
        {"rho, segment of -30 mm", 19, {{19, 89, -0.03}, {19, 90, 1.4}}, rhoLength, NotComplete},
        {"rho, segment of 0.5 mm", 19, {{19, 89, 0.0005}, {19, 90, 1.4}, {19, 91, 1}}, Nothing, Nothing},
        {"rho, segment of 200 mm", 19, {{19, 89, 0.2}, {19, 90, 1.4}, {19, 91, 1}}, Nothing, Nothing},
        {"rho 0", 19, {{19, 89, 0.03}, {19, 90, 0}}, rhoRange, NotComplete},
        {"rho 10.5", 19, {{19, 89, 0.03}, {19, 90, 10.5}}, rhoRange, NotComplete},
        {"rho -1.4", 19, {{19, 89, 0.03}, {19, 90, -1.4}}, rhoRange, NotComplete},
        {"rho 0.3", 19, {{19, 89, 0.03}, {19, 90, 0.3}}, Nothing, NotComplete},
        {"rho 10", 19, {{19, 89, 0.03}, {19, 90, 10}}, Nothing, NotComplete},
        {"cuvette blank", 5, {}, Nothing, cuvetteFillIn},
        {"cuvette slope",
         5,
         {{5, 15, Marker}, {5, 16, Marker}},
         notANumber(L"The slope entered is not a number."),
         cuvetteFillIn},
        {"cuvette intercept",
         5,
         {{5, 15, 2}, {5, 16, Marker}},
         notANumber(L"The intercept entered is not a number."),
         cuvetteFillIn},
        {"cuvette slope 150000",
         5,
         {{5, 15, 150000}, {5, 16, 1}},
         outOfRange(L"The slope must be between -100000 and 100000."),
         NotComplete},
        {"cuvette slope -100000 is in range",
         5,
         {{5, 15, -100000}, {5, 16, 100000}},
         Nothing,
         NotComplete},
        {"cuvette slope 1e-40",
         5,
         {{5, 15, 1e-40}, {5, 16, 1}},
         {1, L"Invalid Slope", L"The slope can not be zero."},
         NotComplete},
        {"cuvette intercept -100001",
         5,
         {{5, 15, 2}, {5, 16, -100001}},
         outOfRange(L"The intercept must be between -100000 and 100000."),
         NotComplete},
        {"cuvette, conductance step incomplete",
         5,
         With(CompleteSetup(), {{5, 15, 2}, {5, 16, 1}, {5, 17, 1}}),
         Nothing,
         {1, L"Can't Apply Calibration",
          L"Complete the conductance calibration step before applying cuvette calibration."}},
        {"cuvette, conductance step done", 5,
         With(CompleteSetup(), {{3, 8, 1},
                                {3, 9, 2},
                                {3, 10, 3},
                                {3, 11, 4},
                                {3, 12, 1},
                                {5, 15, 2},
                                {5, 16, 1},
                                {5, 17, 1}}),
         Nothing, Nothing},
        {"saline blank", 6, {}, Nothing, salineFillIn},
        {"saline not a number",
         6,
         {{6, 18, Marker}},
         notANumber(L"The parallel conductance value is not a number."),
         salineFillIn},
        {"saline, workflow off", 6, {{6, 18, 0.2}, {6, 19, 1}}, Nothing, Nothing},
        // Within ±1e20 either way, the bounds themselves taken; infinities and 1e308 not.
        {"saline +inf",
         6,
         {{6, 18, std::numeric_limits<double>::infinity()}},
         outOfRange(L"The parallel conductance must be between -1e+20 and 1e+20."),
         NotComplete},
        {"saline -inf",
         6,
         {{6, 18, -std::numeric_limits<double>::infinity()}},
         outOfRange(L"The parallel conductance must be between -1e+20 and 1e+20."),
         NotComplete},
        {"saline 1e308",
         6,
         {{6, 18, 1e308}},
         outOfRange(L"The parallel conductance must be between -1e+20 and 1e+20."),
         NotComplete},
        {"saline -2e20",
         6,
         {{6, 18, -2e20}},
         outOfRange(L"The parallel conductance must be between -1e+20 and 1e+20."),
         NotComplete},
        {"saline 1e20", 6, {{6, 18, 1e20}}, Nothing, NotComplete},
        {"saline -1e20", 6, {{6, 18, -1e20}}, Nothing, NotComplete},
        {"saline, workflow 1 without the cuvette step",
         6,
         With(CompleteSetup(1), {{6, 18, 0.2}}),
         Nothing,
         {1, L"Can't Apply Calibration",
          L"Complete the cuvette calibration step before applying saline calibration."}},
        {"saline, workflow 2 without the volume step",
         6,
         With(CompleteSetup(2), {{6, 18, 0.2}}),
         Nothing,
         {1, L"Can't Apply Calibration",
          L"Complete the volume calibration step before applying saline calibration."}},
        {"saline, workflow 5 without the cuvette step",
         6,
         With(CompleteSetup(5), {{6, 18, 0.2}}),
         Nothing,
         {1, L"Can't Apply Calibration",
          L"Complete the cuvette calibration step before applying saline calibration."}},
        {"saline, workflow 6 without the rho step",
         6,
         With(CompleteSetup(6), {{6, 18, 0.2}}),
         Nothing,
         {1, L"Can't Apply Calibration", L"Complete the rho calibration step before applying saline calibration."}},
        {"saline, workflow 3 needs neither", 6, With(CompleteSetup(3), {{6, 18, 0.2}}), Nothing,
         NotComplete},
    });
}

// Each unit setting takes the units its steps store: the combos' units and the dual-channel
// steps' catheter presets (prefix index 6 or 7 on the step's base unit), micro however it is
// written; any other unit is refused, listing the units it takes.
TEST_F(CalibrationChecks, TheUnitSettingsTakeOnlyTheUnitsTheirStepsStore)
{
    struct Unit {
        const wchar_t* base;
        int prefixIndex;
    };
    const std::vector<Unit> volumes{{L"L", 6}, {L"L", 7}};
    const std::vector<Unit> magnitudes{{L"S", 6}, {L"S", 7}};
    const std::wstring volumeList = L"Out of Range: The unit must be one of \u00B5L, mL.";
    const struct {
        std::int32_t kind, id;
        std::vector<Unit> taken;
        std::vector<Unit> refused;
        std::wstring refusal;
    } cases[] = {
        // The conductance step offers mS and RVU; the dual-channel conductance step µS and mS.
        {3, 13, {{L"S", 7}, {L"RVU", 1}, {L"S", 6}}, {{L"S", 1}, {L"S", 9}, {L"V", 7}, {L"RVU", 7}, {L"L", 7}},
         L"Out of Range: The unit must be one of mS, RVU, \u00B5S."},
        {5, 33, volumes, {{L"L", 1}, {L"L", 5}, {L"S", 7}}, volumeList},
        {11, 49, volumes, {{L"L", 1}, {L"L", 9}, {L"mmHg", 1}}, volumeList},
        {14, 64, volumes, {{L"L", 1}, {L"L", 11}, {L"S", 6}}, volumeList},
        {16, 87, magnitudes, {{L"S", 1}, {L"S", 5}, {L"RVU", 1}, {L"L", 7}},
         L"Out of Range: The unit must be one of \u00B5S, mS."},
    };
    for (const auto& c : cases) {
        ModelBaseNoTpl& model = ModelOf(c.kind);
        for (const Unit& unit : c.taken) {
            const VSK::PrefixedUnit taken(unit.base, unit.prefixIndex);
            EXPECT_FALSE(SettingOutOfRange(model, c.id, taken)) << c.kind << "." << c.id << " " << taken.GetText();
            VSK::PrefixedUnit typed = taken;
            if (typed.GetPrefix() == VSK::MicroSign) typed.SetPrefix(L'u');
            EXPECT_FALSE(SettingOutOfRange(model, c.id, typed)) << c.kind << "." << c.id << " typed with u";
        }
        for (const Unit& unit : c.refused) {
            const VSK::PrefixedUnit refused(unit.base, unit.prefixIndex);
            const std::optional<IdStringPair> why = SettingOutOfRange(model, c.id, refused);
            ASSERT_TRUE(why) << c.kind << "." << c.id << " " << refused.GetText();
            EXPECT_EQ(std::wstring(why->title.CStr()) + L": " + why->message.CStr(), c.refusal);
        }
    }
    // What the panes' combos list, each for the setting it writes.
    const struct {
        std::int32_t kind, id;
        std::vector<VSK::PrefixedUnit> listed;
    } combos[] = {
        {3, 13, GetConductanceUnitChoices()}, {3, 13, GetMagnitudeUnitChoices()}, {11, 49, GetVolumeUnitChoices()},
        {14, 64, GetVolumeUnitChoices()},     {16, 87, GetMagnitudeUnitChoices()},
    };
    for (const auto& combo : combos)
        for (const VSK::PrefixedUnit& unit : combo.listed)
            EXPECT_FALSE(SettingOutOfRange(ModelOf(combo.kind), combo.id, unit))
                << combo.kind << "." << combo.id << " " << unit.GetText();
}

TEST_F(CalibrationChecks, OfTheDuoModelsWalkTheirHeldModels)
{
    const Status pressureBaseEqual{1, L"Invalid Calibration Value",
                                   L"The base pressure values cannot be equal."};
    const Status phaseBaseEqual{1, L"Invalid Calibration Value",
                                L"The base phase values cannot be equal."};
    const std::vector<Setting> pressureDone = {
        {2, 3, 0}, {2, 4, 0}, {2, 5, 1}, {2, 6, 100}, {2, 7, 1}};
    const std::vector<Setting> volumeDone = {
        {11, 50, 0}, {11, 52, 0}, {11, 51, 1}, {11, 53, 100}, {11, 54, 1}};
    const std::vector<Setting> badPhase = {{15, 77, 1}, {15, 79, 1}};
    const std::vector<Setting> badMagnitude = {{16, 83, Marker}};
    ExpectChecks({
        {"kind 17, nothing done",
         17,
         {},
         Nothing,
         {1, L"Can't Apply Calibration",
          L"Fill in all the pressure calibration boxes before applying."}},
        {"kind 17, pressure first",
         17,
         {{2, 3, 1}, {2, 5, 1}, {11, 50, Marker}},
         pressureBaseEqual,
         pressureBaseEqual},
        {"kind 17, without phase or magnitude channel", 17,
         With(With(pressureDone, volumeDone), With(badPhase, badMagnitude)), Nothing, Nothing},
        {"kind 17, with the phase channel", 17,
         With(With(pressureDone, volumeDone), With(badPhase, {{1, 76, 2}})), phaseBaseEqual,
         phaseBaseEqual},
        {"kind 17, with the magnitude channel",
         17,
         With(With(pressureDone, volumeDone), With(badMagnitude, {{1, 82, 2}})),
         {1, L"Not A Number", L"The first base magnitude value is not a number."},
         {1, L"Not A Number", L"The first base magnitude value is not a number."}},
        {"kind 18, conductance after pressure",
         18,
         With(pressureDone, {{3, 8, 2}, {3, 10, 2}}),
         {1, L"Invalid Calibration Value", L"The base conductance values cannot be equal."},
         {1, L"Invalid Calibration Value", L"The base conductance values cannot be equal."}},
        {"kind 18, phase counts only with its channel", 18,
         With(With(pressureDone, {{3, 8, 0}, {3, 9, 0}, {3, 10, 1}, {3, 11, 2}, {3, 12, 1}}),
              badPhase),
         Nothing, Nothing},
    });
}

}  // namespace
}  // namespace calibration_tests

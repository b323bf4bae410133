// The calibration panes a user types and samples values into: pressure and conductance (two
// sampled values and their known values) and cuvette (a slope and an offset), their units, what
// an emptied or unreadable entry stores, the edit being typed in, and the sample buttons.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls/accordion.h"
#include "document/models/setting_reads.h"
#include "foundation/marker_nan.h"
#include "foundation/si_prefix.h"
#include "kymora/document.h"
#include "kymora/hostobjects/host_document.h"
#include "platform/win32/controls.h"
#include "platform/win32/geometry.h"
#include "platform/win32/window.h"
#include "platform/win32/window_position.h"
#include "workflow/steps/conductance_step.h"
#include "workflow/steps/cuvette_step.h"
#include "workflow/steps/pressure_step.h"
#include "workflow/tests/workflow_host.h"

namespace workflow_tests {
namespace {

using Pressure = Tavrin::PressureStep;
using Conductance = Tavrin::ConductanceStep;
using Cuvette = Tavrin::CuvetteStep;
// The small-mammal workflow's panes.
constexpr int PressurePane = 1;
constexpr int ConductancePane = 2;
constexpr int CuvettePane = 4;
constexpr int Ticks = 1000;

class CalibrationPanes : public WorkflowHost {
protected:
    // A recording whose pressure is in mV and whose volume channel is in V, each a ramp.
    void SetUp() override
    {
        WorkflowHost::SetUp();
        Close();
        kymora::Document recording;
        recording.add_channel(L"Pressure", L"mV");
        recording.add_channel(L"Volume", L"V");
        recording.add_record(0.0, 0.001);
        for (std::size_t c = 0; c < 2; ++c) {
            std::vector<float> ramp(Ticks);
            for (int i = 0; i < Ticks; ++i) ramp[static_cast<std::size_t>(i)] = static_cast<float>((c + 1) * 0.01 * i);
            recording.append_samples(0, c, ramp);
            samples.push_back(ramp);
        }
        data = std::make_shared<kymora::Document>(std::move(recording));
        host = kymora::hostobjects::HostDocument::create(data);
        document = ComPtr<Tavrin::TavrinDocument>(
            new Tavrin::TavrinDocument(nullptr, nullptr, static_cast<IVazorDocument*>(host.Get())));
        document->OnHostViewsBound();
        ModelOf(1).SetIntSetting(1, 0);
        ModelOf(1).SetIntSetting(2, 1);
        ModelOf(1).Commit();
        SetWorkflowType(1);
        OpenView();
    }
    HWND OpenPane(int index)
    {
        if (!view->GetPane(index).IsExpanded()) ClickHeader(index);
        pane = Content(index);
        EXPECT_NE(pane, nullptr);
        return pane;
    }
    void Enter(int id, const std::wstring& text)
    {
        Type(pane, id, text);
        Run();
    }
    double Stored(std::int32_t kind, std::int32_t id) { return Tavrin::DoubleSetting(&ModelOf(kind), id); }
    // The user's click that closes the balloon shown.
    void DismissBalloon()
    {
        Click(pane, 1109);
        Run();
        ASSERT_EQ(controls_test::Balloons(), 0);
    }
    void Select(std::int32_t from, std::int32_t to)
    {
        data->selection().select_region({0, from}, {0, to});
        Run();
    }
    // The mean of the recorded samples of channel `c` from tick `from` up to `to`.
    double Mean(std::size_t c, std::int32_t from, std::int32_t to) const
    {
        double sum = 0.0;
        for (std::int32_t i = from; i < to; ++i) sum += samples[c][static_cast<std::size_t>(i)];
        return sum / (to - from);
    }

    HWND pane = nullptr;
    std::vector<std::vector<float>> samples;
};

// Without the control software the launch row's controls stay in the panes, hidden; none may
// cover the "Start sampling:" label in its place.
TEST_F(CalibrationPanes, NothingShownCoversTheSamplingLabel)
{
    for (const int index : {PressurePane, ConductancePane}) {
        SCOPED_TRACE(index);
        OpenPane(index);
        const HWND label = GetDlgItem(pane, Tavrin::TwoPoint::SamplingLabel);
        ASSERT_NE(label, nullptr);
        RECT labelRect{};
        GetWindowRect(label, &labelRect);
        for (HWND child = GetWindow(pane, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            RECT childRect{};
            RECT common{};
            GetWindowRect(child, &childRect);
            if (child != label && IsWindowVisible(child) != FALSE) {
                EXPECT_FALSE(IntersectRect(&common, &labelRect, &childRect)) << GetDlgCtrlID(child);
            }
        }
    }
}

TEST_F(CalibrationPanes, PressureStoresSampledValuesInTheRecordedUnitAndKnownOnesAsTyped)
{
    OpenPane(PressurePane);
    EXPECT_EQ(Text(pane, 1109), L"mV");
    EXPECT_EQ(Text(pane, 1083), L"mmHg");
    struct Case {
        int edit;
        std::wstring typed;
        std::int32_t id;
        std::uint64_t stored;
    };
    // The host reports the recorded "mV" without a prefix: the raw samples are in millivolts.
    for (const Case& c : {Case{1079, L"5", 3, BitsOf(5.0)}, Case{1081, L"7.5", 5, BitsOf(7.5)},
                          Case{1078, L"10", 4, BitsOf(10.0)}, Case{1080, L"120", 6, BitsOf(120.0)},
                          Case{1079, L"abc", 3, BitsOf(Tavrin::InvalidNaN)}, Case{1080, L"", 6, BitsOf(Tavrin::NoValueNaN)}}) {
        SCOPED_TRACE(c.typed);
        Enter(c.edit, c.typed);
        EXPECT_EQ(BitsOf(Stored(Pressure::ModelKind, c.id)), c.stored);
        EXPECT_EQ(Text(pane, c.edit), c.typed) << "the edit typed in is not rewritten";
    }
}

TEST_F(CalibrationPanes, PressureAppliedKeepsTheRawUnitAndAnyEmptiedEditWithdrawsIt)
{
    OpenPane(PressurePane);
    for (int edit : {1079, 1081, 1078, 1080}) {
        SCOPED_TRACE(edit);
        Enter(1079, L"10");
        Enter(1081, L"110");
        Enter(1078, L"0");
        Enter(1080, L"100");
        Click(pane, Tavrin::StepDoneBoxId);
        Run();
        ASSERT_TRUE(Tavrin::BoolSetting(&ModelOf(Pressure::ModelKind), Pressure::DoneId));
        ASSERT_TRUE(Checked(pane, Tavrin::StepDoneBoxId));
        Enter(edit, L"");
        EXPECT_FALSE(Tavrin::BoolSetting(&ModelOf(Pressure::ModelKind), Pressure::DoneId));
        EXPECT_FALSE(Checked(pane, Tavrin::StepDoneBoxId));
    }
    Enter(1080, L"100");
    Click(pane, Tavrin::StepDoneBoxId);
    Run();
    ClickHeader(0);
    OpenPane(PressurePane);
    EXPECT_EQ(Text(pane, 1109), L"mV") << "the sampled values stay in the recorded unit";
    EXPECT_EQ(Text(pane, 1079), L"10");
}

// Points whose line no channel's units can hold (1e300 mmHg over 1e-10 mV, 1e-10 mmHg over 1e300
// mV) are refused by the done box as equal points are, with the model's words in a balloon: the
// calibrator could not make the channel's units, and the step stood applied over nothing.
TEST_F(CalibrationPanes, PressureRefusesPointsWhoseLineNoChannelCanHold)
{
    const std::wstring noSlope = L"The two points make a line too steep or too flat to calibrate.";
    const struct {
        const wchar_t* secondRaw;
        const wchar_t* secondKnown;
        bool applies;
    } cases[] = {{L"1e-10", L"1e300", false}, {L"1e300", L"1e-10", false}, {L"10", L"100", true}};
    OpenPane(PressurePane);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::wstring(c.secondRaw) + L" mV: " + c.secondKnown + L" mmHg");
        Enter(1079, L"0");
        Enter(1078, L"0");
        Enter(1081, c.secondRaw);
        Enter(1080, c.secondKnown);
        const int balloons = controls_test::Balloons();
        Click(pane, Tavrin::StepDoneBoxId);
        Run();
        EXPECT_EQ(Tavrin::BoolSetting(&ModelOf(Pressure::ModelKind), Pressure::DoneId), c.applies);
        EXPECT_EQ(Checked(pane, Tavrin::StepDoneBoxId), c.applies);
        EXPECT_EQ(controls_test::Balloons(), balloons + (c.applies ? 0 : 1));
        const Tavrin::IdStringPair status = ModelOf(Pressure::ModelKind).GetValidationStatus();
        EXPECT_EQ(std::wstring(status.message.CStr()), c.applies ? L"" : noSlope);
        if (!c.applies) DismissBalloon();
    }
}

TEST_F(CalibrationPanes, SampleButtonsTakeTheMeanOfTheRawSelectionEvenAfterApplyOrSayWhy)
{
    OpenPane(PressurePane);
    Click(pane, 1075);
    Run();
    EXPECT_EQ(controls_test::Balloons(), 1) << "no selection";
    EXPECT_TRUE(std::isnan(Stored(Pressure::ModelKind, 3)));
    DismissBalloon();

    // Ticks 100 to 199 of a ramp of 0.01 mV a tick, then 800 to 899; tolerance: float samples.
    Select(100, 200);
    Click(pane, 1075);
    Run();
    EXPECT_NEAR(Stored(Pressure::ModelKind, 3), Mean(0, 100, 200), 1e-6);
    Select(800, 900);
    Click(pane, 1076);
    Run();
    EXPECT_NEAR(Stored(Pressure::ModelKind, 5), Mean(0, 800, 900), 1e-6);
    // Applied: 0 and 100 mmHg at the two sampled means, 7 mV apart; the channel is then served
    // in mmHg.
    Enter(1078, L"0");
    Enter(1080, L"100");
    Click(pane, Tavrin::StepDoneBoxId);
    Run();
    ASSERT_TRUE(Tavrin::BoolSetting(&ModelOf(Pressure::ModelKind), Pressure::DoneId));
    Select(400, 500);
    Click(pane, 1075);
    Run();
    // Tolerance: the served samples are floats of about 43 mmHg (half an ulp, 1.9e-6 mmHg, is
    // 1.3e-7 mV at 14.3 mmHg per mV) on top of the float ramp's own rounding.
    EXPECT_NEAR(Stored(Pressure::ModelKind, 3), Mean(0, 400, 500), 1e-6) << "raw samples, not mmHg";
}

TEST_F(CalibrationPanes, ConductanceKeepsTheTypedNumbersWhenItsUnitChanges)
{
    OpenPane(ConductancePane);
    ASSERT_EQ(Items(pane, Conductance::UnitCombo), (std::vector<std::wstring>{L"mS", L"RVU"}));
    Choose(pane, Conductance::UnitCombo, 0);
    Run();
    Enter(1107, L"2");
    Enter(1108, L"4");
    // mS: 10^-3 S.
    EXPECT_DOUBLE_EQ(Stored(Conductance::ModelKind, 9), 0.002);
    EXPECT_DOUBLE_EQ(Stored(Conductance::ModelKind, 11), 0.004);
    Choose(pane, Conductance::UnitCombo, 1);
    Run();
    EXPECT_DOUBLE_EQ(Stored(Conductance::ModelKind, 9), 2.0);
    EXPECT_DOUBLE_EQ(Stored(Conductance::ModelKind, 11), 4.0);
    EXPECT_EQ(Text(pane, 1107), L"2");
    EXPECT_EQ(Text(pane, 1108), L"4");
    EXPECT_EQ(Text(pane, Conductance::SecondKnownUnit), L"RVU");

    ModelOf(Conductance::ModelKind).SetTextSetting(Conductance::UnitId, VSK::PrefixedUnit(L"S", 9));
    ModelOf(Conductance::ModelKind).Commit();
    Run();
    EXPECT_EQ(SendDlgItemMessageW(pane, Conductance::UnitCombo, CB_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(Text(pane, Conductance::SecondKnownUnit), L"kS");
}

// A stored value shows the digits every pane shows for it: the stored value divided by the
// unit's factor (see UnitScaling). 1.0085 typed in mS shows again as "1.008", and, the unit
// switched to RVU, the number kept is 1.0085 itself.
TEST_F(CalibrationPanes, AKnownConductanceShowsAgainAsEveryPaneShowsIt)
{
    OpenPane(ConductancePane);
    Choose(pane, Conductance::UnitCombo, 0);
    Run();
    Enter(1107, L"1.0085");
    ClickHeader(0);
    OpenPane(ConductancePane);
    EXPECT_EQ(Text(pane, 1107), L"1.008");
    Choose(pane, Conductance::UnitCombo, 1);
    Run();
    EXPECT_EQ(Stored(Conductance::ModelKind, 9), 1.0085);
    EXPECT_EQ(Text(pane, 1107), L"1.008");
}

TEST_F(CalibrationPanes, ConductanceSamplesTheVolumeChannelOrSaysWhy)
{
    OpenPane(ConductancePane);
    Click(pane, 1076);
    Run();
    EXPECT_EQ(controls_test::Balloons(), 1);
    EXPECT_TRUE(std::isnan(Stored(Conductance::ModelKind, 10)));
    DismissBalloon();
    Select(300, 350);
    Click(pane, 1076);
    Run();

    EXPECT_NEAR(Stored(Conductance::ModelKind, 10), Mean(1, 300, 350), 1e-6);
}

TEST_F(CalibrationPanes, CuvetteStoresTheSlopeInBaseUnitsAndShowsItAsTyped)
{
    ModelOf(Conductance::ModelKind).SetTextSetting(Conductance::UnitId, VSK::PrefixedUnit(L"S", 7));
    ModelOf(Conductance::ModelKind).Commit();
    OpenPane(CuvettePane);
    EXPECT_EQ(Text(pane, Cuvette::SlopeUnit), L"\u00D7 1 mS +");
    Enter(Cuvette::SlopeEdit, L"2");
    // 2 µL per mS: 2 × 10^-6 L / 10^-3 S.
    EXPECT_NEAR(Stored(Cuvette::ModelKind, Cuvette::SlopeId), 0.002, 1e-15);
    Enter(Cuvette::OffsetEdit, L"3");
    EXPECT_NEAR(Stored(Cuvette::ModelKind, Cuvette::OffsetId), 3e-6, 1e-18);
    ClickHeader(0);
    OpenPane(CuvettePane);
    EXPECT_EQ(Text(pane, Cuvette::SlopeEdit), L"2");
    EXPECT_EQ(Text(pane, Cuvette::OffsetEdit), L"3");
    // Shown = stored ÷ factor: 1.0085 µL per mS and 1.0055 µL come back as the doubles nearest
    // them, shown with 4 digits, where a product with the factor's reciprocal read "1.009" and
    // "1.005".
    Enter(Cuvette::SlopeEdit, L"1.0085");
    Enter(Cuvette::OffsetEdit, L"1.0055");
    ClickHeader(0);
    OpenPane(CuvettePane);
    EXPECT_EQ(Text(pane, Cuvette::SlopeEdit), L"1.008");
    EXPECT_EQ(Text(pane, Cuvette::OffsetEdit), L"1.006");
}

}  // namespace
}  // namespace workflow_tests

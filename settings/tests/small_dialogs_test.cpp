// The small dialogs as a user works them: the parallel-conductance editor, the results copy
// choice, the Hemodynamics Table's columns and the workflow mode.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls/balloon_text_reflow.h"
#include "document/loopdata/loop_parameter_names.h"
#include "kymora/hostobjects/application_object.h"
#include "platform/win32/input.h"
#include "platform/win32/message_queue.h"
#include "platform/win32/monitors.h"
#include "platform/win32/standin_image.h"
#include "platform/win32/timers.h"
#include "settings/edit_bolus_dlg.h"
#include "settings/results_view_copy_dlg.h"
#include "settings/setup_dialogs.h"
#include "settings/table_view_options_dialog.h"
#include "settings/tests/dialog_host.h"
#include "settings/workflow_mode_dlg.h"

namespace settings_tests {
namespace {

using Tavrin::TableViewOptionsDialog;
using White = VSK::WhiteDlg<Tavrin::EditBolusDlg>;

class SmallDialogs : public DialogHost {
protected:
    void SetUp() override
    {
        DialogHost::SetUp();
        Tavrin::InstallSettingsDialogs();
    }

    INT_PTR result = 0;
};

// The band of a white dialog: its first row, drawn in the light line's colour, and its height,
// read from the picture of the client area down its first column.
struct Band {
    int top = -1;
    int bottom = -1;
};

Band BandOf(HWND dialog)
{
    const standin::Image picture = controls_test::Picture(dialog);
    RECT frame{};
    GetWindowRect(dialog, &frame);
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    RECT client{};
    GetClientRect(dialog, &client);
    const int x = origin.x - frame.left + 1;
    Band band;
    for (int y = 0; y < client.bottom; ++y) {
        const COLORREF colour = picture.color(x, origin.y - frame.top + y);
        if (colour == White::BandLine && band.top < 0) band.top = y;
        if (colour != White::White && colour != White::BandLine && colour != White::Band)
            ADD_FAILURE() << "row " << y << " is neither white nor the band's";
    }
    band.bottom = client.bottom;
    return band;
}

// The parallel conductance: shown in the unit's prefix, OK only while the text is a number,
// stored back in the base unit.
TEST_F(SmallDialogs, TheParallelConductanceIsANumberInTheUnitShown)
{
    struct Case {
        int prefixIndex;  // 1 none, 6 micro, 9 k
        std::wstring typed;
        bool okEnabled;
        double stored;  // NaN: the value stays
    };
    const Case cases[] = {
        {6, L"2", true, 2e-6}, {9, L"2", true, 2000.0}, {1, L"2", true, 2.0},  {6, L"0", true, 0.0},
        {6, L"", false, NAN},  {6, L"abc", false, NAN}, {6, L"1.5e3", true, 1.5e-3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        double value = 5e-6;
        Tavrin::EditBolusDlg dialog(&value, VSK::PrefixedUnit(L"S", c.prefixIndex));
        Drive([&] { result = dialog.DoModal(nullptr); }, [&](HWND window) {
            if (c.prefixIndex == 6) {
                EXPECT_EQ(Text(window, Tavrin::EditBolusDlg::ValueEdit), L"5");
                EXPECT_EQ(Text(window, Tavrin::EditBolusDlg::UnitLabel), L"\u00B5S");
            }
            Type(window, Tavrin::EditBolusDlg::ValueEdit, c.typed);
            EXPECT_EQ(Enabled(window, IDOK), c.okEnabled);
            standin::press_key(VK_RETURN);
            standin::pump_messages();
            EXPECT_EQ(IsWindowVisible(window) != FALSE, !c.okEnabled) << "Enter with OK disabled does nothing";
            if (IsWindowVisible(window) != FALSE) {
                standin::press_key(VK_ESCAPE);
                standin::pump_messages();
            }
            return IDCANCEL;
        });
        EXPECT_EQ(result, c.okEnabled ? IDOK : IDCANCEL);
        if (std::isnan(c.stored))
            EXPECT_EQ(value, 5e-6);
        else
            EXPECT_DOUBLE_EQ(value, c.stored);
    }
}

// The white background: white above a grey band whose light first row and bottom lie as far
// from the OK button's middle.
TEST_F(SmallDialogs, TheWhiteBandCentresTheOkButton)
{
    double value = 1.0;
    Tavrin::EditBolusDlg dialog(&value, VSK::PrefixedUnit(L"S", 6));
    Drive([&] { dialog.DoModal(nullptr); }, [&](HWND window) {
        const Band band = BandOf(window);
        RECT ok{};
        GetWindowRect(GetDlgItem(window, IDOK), &ok);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&ok), 2);
        EXPECT_GT(band.top, ok.top - 30);
        EXPECT_LE(std::abs((band.top + band.bottom) - (ok.top + ok.bottom)), 1);
        EXPECT_EQ(band.bottom - band.top, dialog.BandHeight());
        return IDCANCEL;
    });
}

// The copy choice: a Choice of 2 is the graph, any other but 0 the table; the radio buttons
// set it.
TEST_F(SmallDialogs, TheCopyChoiceIsTheGraphOrTheTable)
{
    struct Case {
        int given;
        bool graph;
    };
    for (const Case c : {Case{0, true}, Case{1, false}, Case{2, true}, Case{5, false}}) {
        SCOPED_TRACE(c.given);
        Tavrin::ResultsViewCopyDlg dialog(nullptr, Tavrin::ResultsViewCopyDlg::CuvetteCopyResource, c.given);
        Drive([&] { result = dialog.Execute(); }, [&](HWND window) {
            EXPECT_EQ(Checked(window, Tavrin::ResultsViewCopyDlg::GraphRadio), c.graph);
            EXPECT_EQ(Checked(window, Tavrin::ResultsViewCopyDlg::TableRadio), !c.graph);
            EXPECT_EQ(dialog.Choice, c.graph ? 0 : 1);
            Click(window, c.graph ? Tavrin::ResultsViewCopyDlg::TableRadio : Tavrin::ResultsViewCopyDlg::GraphRadio);
            EXPECT_EQ(Checked(window, Tavrin::ResultsViewCopyDlg::GraphRadio), !c.graph);
            return IDOK;
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dialog.Choice, c.graph ? 1 : 0);
    }
}

// The Hemodynamics Table's columns while the workflow leaves the pressure-volume area out:
// its three parameters stay cleared and disabled through "Check All" and keep their place in
// the shown set on OK; the others follow the boxes.
TEST_F(SmallDialogs, TheColumnsLeaveOutWhatTheWorkflowLeavesOut)
{
    Open({{L"Pressure", L"mmHg"}, {L"Volume", L"\u00B5L"}});
    ModelOf(1).SetBoolSetting(34, true);
    ModelOf(7).SetEnumSetting(20, 0);
    Tavrin::ModelBaseNoTpl& table = ModelOf(12);
    table.SetHashSet2Setting(55, Tavrin::IdSet{0, 1, 2, 26, 28});
    table.SetBoolSetting(56, false);
    const auto rowOf = [](int parameter) {
        const auto& rows = TableViewOptionsDialog::Rows();
        return static_cast<int>(std::find_if(rows.begin(), rows.end(),
                                             [&](const TableViewOptionsDialog::Row& row) {
                                                 return row.parameter == parameter;
                                             }) -
                                rows.begin());
    };
    const auto control = [&](int parameter) { return TableViewOptionsDialog::Rows()[rowOf(parameter)].control; };
    Drive([&] { result = Tavrin::RunTableViewOptionsDialog(nullptr, document->GetModel(12)); }, [&](HWND window) {
        EXPECT_TRUE(Checked(window, control(1)));
        EXPECT_FALSE(Checked(window, control(3)));
        for (const int parameter : {26, 27, 28}) {
            EXPECT_FALSE(Checked(window, control(parameter))) << parameter;
            EXPECT_FALSE(Enabled(window, control(parameter))) << parameter;
        }
        Click(window, 1065);
        for (int parameter = 1; parameter <= 31; ++parameter)
            EXPECT_EQ(Checked(window, control(parameter)), parameter < 26 || parameter > 28) << parameter;
        Click(window, control(5));
        Click(window, TableViewOptionsDialog::SummaryBox);
        Click(window, 9);
        return IDOK;
    });
    EXPECT_EQ(result, IDOK);
    Tavrin::IdSet* shown = nullptr;
    table.GetHashSet2Setting(55, &shown);
    Tavrin::IdSet expected{0, 26, 28};
    for (int parameter = 1; parameter <= 31; ++parameter)
        if ((parameter < 26 || parameter > 28) && parameter != 5) expected.insert(parameter);
    EXPECT_EQ(*shown, expected);
    bool* summary = nullptr;
    table.GetBoolSetting(56, &summary);
    EXPECT_TRUE(*summary);
    const std::vector<std::wstring> help = kymora::hostobjects::application_object()->shown();
    ASSERT_FALSE(help.empty());
    EXPECT_EQ(help.back(), L"help: pv_hemodynamics_options (TavrinHelp)");
}

// Each box tells what its parameter measures in a balloon after the mouse rests on it for
// 750 ms: titled by its own string, or by the parameter's long name.
TEST_F(SmallDialogs, TheColumnsBalloonsTellWhatEachParameterMeasures)
{
    Open({{L"Pressure", L"mmHg"}, {L"Volume", L"\u00B5L"}});
    TableViewOptionsDialog dialog(nullptr, document->GetModel(12), 1);
    Drive([&] { dialog.Execute(); }, [&](HWND) {
        struct Case {
            int row;
            std::wstring title;
            std::wstring text;
        };
        const Case cases[] = {
            {0, Tavrin::GetLoopParameterName(1, false).CStr(), L"Area enclosed by the pressure-volume loop."},
            {21, L"Pressure Volume Area",
             L"Total area enclosed by the ESPVR/EDPVR regressions and the pressure-volume curve."},
        };
        for (const Case& c : cases) {
            const VSKControls::TBalloonCheckBox& box = dialog.Box(c.row);
            EXPECT_EQ(box.GetBalloonTitle(), c.title);
            EXPECT_EQ(box.GetBalloonContent(), VSKControls::ReflowBalloonText(c.text));
            const RECT rect = box.GetWindowRect();
            standin::mouse_move(rect.left + 10, rect.top + 5);
            standin::pump_messages();
            standin::advance_clock(749);
            standin::pump_messages();
            EXPECT_EQ(controls_test::Balloons(), 0);
            standin::advance_clock(1);
            standin::pump_messages();
            EXPECT_EQ(controls_test::Balloons(), 1) << c.row;
            standin::mouse_move(0, 0);
            standin::pump_messages();
        }
        return IDCANCEL;
    });
}

// The workflow switch: the box shows it, OK takes the box, Cancel leaves the switch; the
// dialog is centred over its owner and kept inside the work area of the owner's monitor.
TEST_F(SmallDialogs, TheWorkflowModeIsTheBoxOnOk)
{
    const HWND owner = CreateWindowExW(0, L"Static", L"owner", WS_POPUP | WS_VISIBLE, 1820, 300, 100, 100, nullptr,
                                       nullptr, nullptr, nullptr);
    for (const bool ok : {true, false}) {
        bool enabled = true;
        Drive([&] { result = Tavrin::RunWorkflowModeDlg(owner, &enabled); }, [&](HWND window) {
            EXPECT_TRUE(Checked(window, Tavrin::WorkflowModeDlg::EnableBox));
            Click(window, Tavrin::WorkflowModeDlg::EnableBox);
            RECT rect{};
            GetWindowRect(window, &rect);
            const RECT work = standin::primary_work_area();
            EXPECT_EQ(rect.right, work.right) << "moved left into the work area";
            EXPECT_EQ((rect.top + rect.bottom) / 2, 350) << "centred on the owner's height";
            return ok ? IDOK : IDCANCEL;
        });
        EXPECT_EQ(result, ok ? IDOK : IDCANCEL);
        EXPECT_EQ(enabled, !ok);
    }
    DestroyWindow(owner);
}

}  // namespace
}  // namespace settings_tests

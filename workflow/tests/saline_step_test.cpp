// The saline calibration step as a user works it in the Workflow view: the list of parallel
// conductances, its selection and average, its context menu, and the analysed value.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/accordion.h"
#include "analysis/tavrin_event.h"
#include "kymora/calc/calc_registry.h"
#include "document/channel_lists.h"
#include "document/loopdata/tavrin_data.h"
#include "document/models/setting_reads.h"
#include "document/models/tests/message_recorder.h"
#include "foundation/marker_nan.h"
#include "foundation/number_format.h"
#include "foundation/window_text.h"
#include "kymora/hostobjects/host_document.h"
#include "platform/win32/common_controls.h"
#include "platform/win32/controls.h"
#include "platform/win32/input.h"
#include "platform/win32/menus.h"
#include "platform/win32/modal_loop.h"
#include "platform/win32/timers.h"
#include "simulator/beat_simulator.h"
#include "simulator/recording_document.h"
#include "workflow/steps/saline_step.h"
#include "workflow/steps/step_done_box.h"
#include "workflow/tests/workflow_host.h"
// After the panes: the analysis declares names the panes' templates must not see.
#include "analysis/calc_descriptors.h"
#include "analysis/detector_class_objects.h"
#include "analysis/loop_analyzer_class_object.h"
#include "analysis/pva_calc_descriptor.h"
#include "analysis/relation_class_objects.h"

namespace workflow_tests {
namespace {

using Saline = Tavrin::SalineStep;
// Type 1: set-up, pressure, conductance, sampling, cuvette, saline, alpha, analysis.
constexpr int SalinePane = 5;

std::uint64_t BitPattern(double value) { return std::bit_cast<std::uint64_t>(value); }

class SalineStep : public WorkflowHost {
protected:
    // The pane over a list of parallel conductances, stored in litres (the volume channel
    // shows µL).
    void Open(const std::vector<double>& values = {2e-6, 4e-6})
    {
        std::vector<Tavrin::SettingRecord> records;
        for (const double v : values) records.push_back(Tavrin::SettingRecord{v, {}, {}});
        Model().SetRecordListSetting(Saline::ListId, records);
        Model().Commit();
        SetWorkflowType(1);
        OpenView();
        if (!view->GetPane(SalinePane).IsExpanded()) ClickHeader(SalinePane);
        pane = Content(SalinePane);
        ASSERT_NE(pane, nullptr);
        list = GetDlgItem(pane, Saline::List);
    }
    Tavrin::ModelBaseNoTpl& Model() { return ModelOf(Saline::ModelKind); }
    std::vector<Tavrin::SettingRecord> Records()
    {
        std::vector<Tavrin::SettingRecord>* records = nullptr;
        Model().GetRecordListSetting(Saline::ListId, &records);
        return records != nullptr ? *records : std::vector<Tavrin::SettingRecord>{};
    }
    std::wstring Text(int id) const { return VSK::GetWindowTextString(GetDlgItem(pane, id)); }
    // A row's text as the list asks the pane for it.
    std::wstring RowText(int row)
    {
        NMLVDISPINFOW info{};
        info.hdr = {list, static_cast<UINT_PTR>(Saline::List), LVN_GETDISPINFOW};
        info.item.mask = LVIF_TEXT;
        info.item.iItem = row;
        SendMessageW(pane, WM_NOTIFY, Saline::List, reinterpret_cast<LPARAM>(&info));
        return info.item.pszText != nullptr ? info.item.pszText : L"";
    }
    POINT RowCentre(int row)
    {
        RECT rect{};
        rect.left = LVIR_BOUNDS;
        SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
        POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ClientToScreen(list, &centre);
        return centre;
    }
    void ClickRow(int row, bool control = false)
    {
        const POINT at = RowCentre(row);
        if (control) standin::key_down(VK_CONTROL);
        standin::click(standin::MouseButton::left, at.x, at.y);
        if (control) standin::key_up(VK_CONTROL);
        Run();
    }
    // A point of the list below its rows.
    POINT BelowTheRows()
    {
        RECT client{};
        GetClientRect(list, &client);
        POINT point{client.right / 2, client.bottom - 3};
        ClientToScreen(list, &point);
        return point;
    }
    bool Focused(int row) const { return SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_FOCUSED) != 0; }
    double Value() { return Tavrin::DoubleSetting(&Model(), Saline::ValueId); }
    // Row `row` of the two, clicked and edited through the list's Edit command, whose dialog
    // shows `shown` in µL: 5 typed there is stored as 5 µL in litres, and shown so.
    void ExpectRowEditedToFive(int row, const std::wstring& shown)
    {
        ClickRow(row);
        std::wstring first;
        Drive([&] { SendMessageW(pane, WM_COMMAND, Saline::EditCommand, 0); },
              [&](HWND dialog) {
                  first = VSK::GetWindowTextString(GetDlgItem(dialog, 1131));
                  Type(dialog, 1131, L"5");
                  Click(dialog, IDOK);
                  return INT_PTR{IDOK};
              });
        Run();
        EXPECT_EQ(first, shown);
        const auto records = Records();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_NEAR(records[static_cast<std::size_t>(row)].value, 5e-6, 1e-20);
        EXPECT_EQ(RowText(row), L"5 \u00B5L");
    }

    HWND pane = nullptr;
    HWND list = nullptr;
};

TEST_F(SalineStep, SelectedRowsAreAveragedAndShownInTheChannelsUnit)
{
    Open();
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(RowText(0), L"2 \u00B5L");
    EXPECT_EQ(RowText(1), L"4 \u00B5L");
    ClickRow(0);
    EXPECT_EQ(Text(Saline::ValueText), L"Parallel Conductance: 2 \u00B5L");
    ClickRow(1, true);
    EXPECT_EQ(Tavrin::IdSetSetting(&Model(), Saline::SelectionId), (Tavrin::IdSet{0, 1}));
    EXPECT_NEAR(Value(), 3e-6, 1e-20);
    EXPECT_EQ(Text(Saline::ValueText), L"Parallel Conductance: 3 \u00B5L");

    const POINT below = BelowTheRows();
    standin::click(standin::MouseButton::left, below.x, below.y);
    Run();
    EXPECT_TRUE(Tavrin::IdSetSetting(&Model(), Saline::SelectionId).empty());
    EXPECT_EQ(BitPattern(Value()), BitPattern(Tavrin::NoValueNaN));
    EXPECT_EQ(Text(Saline::ValueText), L"");
}

// Rows the list shows beyond the model's list count for nothing: no average of none.
TEST_F(SalineStep, ASelectionOfNoValueHasNoAverage)
{
    Open();
    SendMessageW(list, LVM_SETITEMCOUNT, 3, 0);
    LVITEMW item{};
    item.state = LVIS_SELECTED;
    item.stateMask = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&item));
    Run();
    EXPECT_EQ(Tavrin::IdSetSetting(&Model(), Saline::SelectionId), Tavrin::IdSet{2});
    EXPECT_EQ(BitPattern(Value()), BitPattern(Tavrin::NoValueNaN));
}

TEST_F(SalineStep, TheModelsSelectionIsAppliedWithoutBeingPublishedBack)
{
    Open();
    models_tests::MessageRecorder recorder(Model());
    Model().SetIdSetSetting(Saline::SelectionId, Tavrin::IdSet{0, 1});
    Model().Commit();
    Run();
    EXPECT_NE(SendMessageW(list, LVM_GETITEMSTATE, 0, LVIS_SELECTED), 0);
    EXPECT_NE(SendMessageW(list, LVM_GETITEMSTATE, 1, LVIS_SELECTED), 0);
    int changes = 0;
    for (const unsigned index : recorder.Indices()) changes += index == 34 ? 1 : 0;
    EXPECT_EQ(changes, 1) << "only the model's own change";
}

// A parallel conductance the volume calibrator cannot apply (1e19 L less leaves 1 V and 10 V of
// the channel one volume) is refused at the done box, in a balloon, before anything is stored
// or published: the step's prerequisites are not even asked.
TEST_F(SalineStep, TheDoneBoxRefusesAParallelConductanceTheCalibratorCannotApply)
{
    Open({});
    Model().SetDoubleSetting(Saline::ValueId, 1e19);
    Model().Commit();
    Run();
    models_tests::MessageRecorder recorder(Model());
    Click(pane, Tavrin::StepDoneBoxId);
    Run();
    EXPECT_FALSE(Tavrin::BoolSetting(&Model(), Saline::AppliedId));
    EXPECT_EQ(IsDlgButtonChecked(pane, Tavrin::StepDoneBoxId), BST_UNCHECKED);
    EXPECT_EQ(controls_test::Balloons(), 1);
    EXPECT_TRUE(recorder.Indices().empty()) << "nothing published";
}

TEST_F(SalineStep, DeletingTheFirstRowRemovesItAndEmptiesTheValue)
{
    Open();
    ClickRow(0);
    ASSERT_EQ(Text(Saline::ValueText), L"Parallel Conductance: 2 \u00B5L");
    SendMessageW(pane, WM_COMMAND, Saline::DeleteCommand, 0);
    Run();
    const auto records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].value, 4e-6);
    EXPECT_EQ(BitPattern(Value()), BitPattern(Tavrin::NoValueNaN));
    EXPECT_EQ(Text(Saline::ValueText), L"");
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 1);
}

TEST_F(SalineStep, EditShowsTheRowInTheChannelsUnitAndStoresItInLitres)
{
    Open();
    ExpectRowEditedToFive(1, L"4");
}

// A parallel volume is shown in the unit it was measured in: rows added in µL and their value
// stay µL once a conductance calibration has the channel show mS, and the Edit dialog takes a
// row in its own unit.
TEST_F(SalineStep, StoredValuesKeepTheUnitTheyWereMeasuredIn)
{
    Open();
    ClickRow(0);
    ASSERT_EQ(Text(Saline::ValueText), L"Parallel Conductance: 2 \u00B5L");
    Tavrin::ModelBaseNoTpl& conductance = ModelOf(3);
    for (const auto& [id, value] : {std::pair{8, 0.0}, {9, 1e-3}, {10, 1.0}, {11, 3e-3}})
        conductance.SetDoubleSetting(id, value);
    conductance.SetBoolSetting(12, true);
    ASSERT_TRUE(conductance.Commit());
    ASSERT_EQ(Tavrin::GetVolumeChannelUnits(*document.Get(), 1).GetText(), L"mS");
    // The pane opened anew, over the channel that now shows mS; past the double-click time.
    ClickHeader(SalinePane);
    standin::advance_clock(1000);
    ClickHeader(SalinePane);
    pane = Content(SalinePane);
    ASSERT_NE(pane, nullptr);
    list = GetDlgItem(pane, Saline::List);
    EXPECT_EQ(RowText(0), L"2 \u00B5L");
    EXPECT_EQ(RowText(1), L"4 \u00B5L");
    EXPECT_EQ(Text(Saline::ValueText), L"Parallel Conductance: 2 \u00B5L");
    ExpectRowEditedToFive(0, L"2");
}

TEST_F(SalineStep, TheMenuKeyOpensTheMenuAtTheFocusedRowOnly)
{
    Open();
    standin::clear_tracked_menus();
    SetFocus(list);
    standin::press_key(VK_APPS);
    Run();
    EXPECT_TRUE(standin::tracked_menus().empty()) << "no focused row, no menu";

    ClickRow(1);
    SetFocus(list);
    standin::press_key(VK_APPS);
    Run();
    const auto menus = standin::tracked_menus();
    ASSERT_EQ(menus.size(), 1u);
    const POINT centre = RowCentre(1);
    EXPECT_EQ(menus[0].position.x, centre.x);
    EXPECT_EQ(menus[0].position.y, centre.y);
    ASSERT_EQ(menus[0].items.size(), 2u);
    EXPECT_EQ(menus[0].items[0].id, static_cast<UINT>(Saline::EditCommand));
    EXPECT_EQ(menus[0].items[1].id, static_cast<UINT>(Saline::DeleteCommand));
}

TEST_F(SalineStep, ARightClickBelowTheRowsMovesNoFocus)
{
    Open();
    ClickRow(0);
    ASSERT_TRUE(Focused(0));
    standin::clear_tracked_menus();
    const POINT below = BelowTheRows();
    standin::click(standin::MouseButton::right, below.x, below.y);
    Run();
    EXPECT_EQ(standin::tracked_menus().size(), 1u);
    EXPECT_TRUE(Focused(0));
    EXPECT_FALSE(Focused(1));
}

TEST_F(SalineStep, NothingToAddWithoutLoops)
{
    Open();
    EXPECT_EQ(Text(Saline::AnalyzedText), L"Nothing to add");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(pane, Saline::AddButton)));
}

// An occlusion of a simulated mouse, analysed: its loops give the saline line.
class SalineStepOnLoops : public SalineStep {
protected:
    void SetUp() override
    {
        SalineStep::SetUp();
        Close();
        // The calculations the analysis runs, as the module registers them with the host.
        auto& registry = kymora::calc::CalcRegistry::instance();
        registry.register_class(Tavrin::PVEdpDetGUID, &Tavrin::PVEdpDetClass());
        registry.register_class(Tavrin::TavrinAnalyzerGUID, static_cast<ICalcEnumClass2*>(&Tavrin::TavrinAnalyzerClass()));
        registry.register_class(Tavrin::PvaCalcGUID, static_cast<ICalcEnumClass2*>(&Tavrin::PvaCalcClass()));
        simulator::SimulationOptions options;
        options.duration = 2.0;
        options.occlusion = simulator::Occlusion{0.5, 1.5};
        data = std::make_shared<kymora::Document>(simulator::recording_document(simulator::simulate(options)));
        data->record(0).channel(1).conversion.prefix_index = VolumePrefixIndex();
        host = kymora::hostobjects::HostDocument::create(data);
        document = ComPtr<Tavrin::TavrinDocument>(
            new Tavrin::TavrinDocument(nullptr, nullptr, static_cast<IVazorDocument*>(host.Get())));
        document->OnHostViewsBound();
        Tavrin::ModelBaseNoTpl& setup = ModelOf(1);
        setup.SetIntSetting(1, 0);
        setup.SetIntSetting(2, 1);
        setup.SetEnumSetting(27, 1);
        setup.SetWordPairSetting(59, {0, 0});
        setup.SetWordPairSetting(60, {0x7FFFFFFF, 0x7FFFFFFF});
        setup.SetBoolSetting(39, true);
        setup.Commit();
        SetWorkflowType(1);
        document->OnVazorAttached(0, 0);
        ASSERT_GT(document->LoopData().GetLoopCount(), 2);
    }
    // The host prefix index the volume channel's µL is stored with: none, the text alone.
    virtual std::int32_t VolumePrefixIndex() const { return 1; }
    // b / (1 − m) of the least-squares line of end-systolic on end-diastolic volume over the
    // included loops without the parallel volume, or over the loops themselves, worked out here
    // from their volumes.
    double ParallelVolume(bool ownLoops = false)
    {
        double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        Tavrin::TavrinData& loops = document->LoopData();
        for (LONG i = 0; i < loops.GetLoopCount(); ++i) {
            Tavrin::TavrinEvent e;
            const bool read = ownLoops ? loops.MainChannels().FindLoopEventByEventIndex(i, &e)
                                       : loops.MainChannels().FindVpEventByEventIndex(i, &e);
            if (!read || e.state != Tavrin::LoopIncluded) continue;
            n += 1;
            sx += e.ved;
            sy += e.ves;
            sxx += static_cast<double>(e.ved) * e.ved;
            sxy += static_cast<double>(e.ved) * e.ves;
        }
        const double m = (n * sxy - sx * sy) / (n * sxx - sx * sx);
        return (sy - m * sx) / n / (1.0 - m);
    }
};

TEST_F(SalineStepOnLoops, ShowsWhereTheSalineLineMeetsTheIdentityAndAddsIt)
{
    Open({});
    const double expected = ParallelVolume();
    ASSERT_TRUE(std::isfinite(expected));
    // The volume channel records µL without a conversion: shown as stored.
    EXPECT_EQ(Text(Saline::AnalyzedText), L"Analyzed: " + std::wstring(Tavrin::FormatDouble(expected).CStr()) + L" \u00B5L");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(pane, Saline::AddButton)));
    Click(pane, Saline::AddButton);
    Run();
    const auto records = Records();
    ASSERT_EQ(records.size(), 1u);
    // The same sums in another order: a few units of the last place.
    EXPECT_NEAR(records[0].value, expected, 1e-9 * std::fabs(expected));
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 1);

    // While the host samples there is nothing to add; a pane opened then says so.
    host->set_busy(true);
    ClickHeader(SalinePane);
    // Past the double-click time: a second press there would be a double click.
    standin::advance_clock(1000);
    ClickHeader(SalinePane);
    pane = Content(SalinePane);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(Text(Saline::AnalyzedText), L"Nothing to add");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(pane, Saline::AddButton)));
    host->set_busy(false);
}

// The same channel with its µL stored as the text and the prefix index of µ kept apart, as a
// host that records them so writes it.
class SalineStepOnPrefixedLoops : public SalineStepOnLoops {
protected:
    std::int32_t VolumePrefixIndex() const override { return 6; }
};

// The saline line is the loops' own, in µL however the unit is stored: the pane shows where it
// meets the identity line in µL, and Add keeps that in litres.
TEST_F(SalineStepOnPrefixedLoops, ShowsTheAnalysedValueInTheLoopsUnitAndAddsItInLitres)
{
    Open({});
    const double expected = ParallelVolume(true);
    ASSERT_TRUE(std::isfinite(expected));
    EXPECT_EQ(Text(Saline::AnalyzedText), L"Analyzed: " + std::wstring(Tavrin::FormatDouble(expected).CStr()) + L" \u00B5L");
    Click(pane, Saline::AddButton);
    Run();
    const auto records = Records();
    ASSERT_EQ(records.size(), 1u);
    // The same sums in another order, times 1e-6: a few units of the last place.
    EXPECT_NEAR(records[0].value, expected * 1e-6, 1e-9 * std::fabs(expected * 1e-6));
    EXPECT_EQ(RowText(0), std::wstring(Tavrin::FormatDouble(records[0].value / 1e-6).CStr()) + L" \u00B5L");
}

}  // namespace
}  // namespace workflow_tests

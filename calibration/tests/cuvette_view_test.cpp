// The cuvette calibration view: its least-squares fit against the closed form, Set From
// Selection, typed volumes and Apply through to the volume calibrator, the workflow's follow-up,
// the calibration row, the table's buttons, keys and menu, its messages, copy, and its layout and
// picture at two resolutions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "calibration/tests/cuvette_view_host.h"
#include "calibration/volume_calibrator.h"
#include "controls/error_provider.h"
#include "document/models/setting_reads.h"
#include "foundation/number_format.h"
#include "graph/graph2d_window.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/controls.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/input.h"
#include "platform/win32/message_box.h"
#include "platform/win32/modal_loop.h"
#include "platform/win32/window.h"
#include "tableview/tvf_table_view.h"
#include "tableview/tvf_table_view_mgr.h"

namespace calibration_tests {
namespace {

constexpr double Micro = 1e-6;
constexpr double Milli = 1e-3;
// The line the wells lie on, in the shown units (µL on mS).
constexpr double Slope = 25.3;
constexpr double Intercept = -12.1;
// A fit of exact data is exact to rounding: far below this.
constexpr double FitTolerance = 1e-12;
// The calibrated channel's values pass a mean of float samples and a few products of doubles.
constexpr double CalibrationTolerance = 1e-9;

bool Near(double actual, double expected, double relative)
{
    return std::fabs(actual - expected) <= relative * std::fabs(expected);
}

// Wells at the conductances (stored as they are: the channel's unit has no prefix) with their
// volumes on the line, in litres.
DoubleGrid OneMeasurementEach(const std::vector<double>& conductances)
{
    DoubleGrid grid;
    for (std::size_t i = 0; i < conductances.size(); ++i) grid.SetAt(0, static_cast<std::int64_t>(i), conductances[i]);
    return grid;
}

std::vector<double> VolumesOnTheLine(const std::vector<double>& conductances)
{
    std::vector<double> volumes;
    for (const double g : conductances) volumes.push_back((Slope * g + Intercept) * Micro);
    return volumes;
}

TEST_F(CuvetteViewTest, WellsOnALineGiveItsSlopeAndInterceptAndTheFitText)
{
    const std::vector<double> conductances = {2.0, 3.5, 5.0, 6.5, 8.0};
    SetWells(VolumesOnTheLine(conductances), OneMeasurementEach(conductances));
    OpenView();
    double intercept = 0, slope = 0, rSquared = 0;
    ASSERT_TRUE(view->ComputeFit(&intercept, &slope, &rSquared));
    EXPECT_TRUE(Near(slope, Slope, FitTolerance)) << slope;
    EXPECT_TRUE(Near(intercept, Intercept, FitTolerance)) << intercept;
    EXPECT_TRUE(Near(rSquared, 1.0, FitTolerance)) << rSquared;
    EXPECT_EQ(Text(CuvetteView::FitTextId), L"Known volume = 25.3 \u00D7 Conductance - 12.1, r\u00B2 = 1");
    EXPECT_TRUE(Visible(CuvetteView::ApplyId));
}

// Four wells, one measured in the second column: by hand, x̄ = 2.5, ȳ = 6, Sxx = 5, Sxy = 10,
// Syy = 21.5, so the slope is 2, the intercept 1 and r² = 100 / 107.5.
TEST_F(CuvetteViewTest, ScatteredWellsGiveTheClosedFormLeastSquaresLine)
{
    DoubleGrid grid;
    grid.SetAt(0, 0, 1.0);
    grid.SetAt(1, 1, 2.0);
    grid.SetAt(0, 2, 3.0);
    grid.SetAt(0, 3, 4.0);
    SetWells({3.0 * Micro, 5.5 * Micro, 6.0 * Micro, 9.5 * Micro}, grid);
    OpenView();
    double intercept = 0, slope = 0, rSquared = 0;
    ASSERT_TRUE(view->ComputeFit(&intercept, &slope, &rSquared));
    EXPECT_TRUE(Near(slope, 2.0, FitTolerance)) << slope;
    EXPECT_TRUE(Near(intercept, 1.0, FitTolerance)) << intercept;
    EXPECT_TRUE(Near(rSquared, 100.0 / 107.5, FitTolerance)) << rSquared;
    EXPECT_EQ(Text(CuvetteView::FitTextId), L"Known volume = 2 \u00D7 Conductance + 1, r\u00B2 = " +
                                      std::wstring(Tavrin::FormatDouble(100.0 / 107.5).CStr()));
}

TEST_F(CuvetteViewTest, WithoutTwoDistinctConductancesOrASlopeTheFitFails)
{
    const struct {
        const char* what;
        std::vector<double> volumes;  // µL
        std::vector<double> conductances;
    } cases[] = {
        {"one well", {10.0}, {2.0}},
        {"equal conductances", {10.0, 20.0}, {2.0, 2.0}},
        {"equal volumes", {10.0, 10.0}, {2.0, 3.0}},
        {"a slope below 1e-32", {0.0, 1e-35}, {2.0, 3.0}},
    };
    OpenView();
    for (const auto& c : cases) {
        std::vector<double> litres;
        for (const double v : c.volumes) litres.push_back(v * Micro);
        SetWells(litres, OneMeasurementEach(c.conductances));
        EXPECT_FALSE(view->ComputeFit(nullptr, nullptr, nullptr)) << c.what;
        EXPECT_EQ(Text(CuvetteView::FitTextId), L"Insufficient information to calculate calibration.") << c.what;
        EXPECT_FALSE(Visible(CuvetteView::ApplyId)) << c.what;
    }
}

// Set From Selection takes each stretch's raw value into a new well, the volumes on the line
// are typed, and Apply makes the line the channel's: each raw value then reads as its volume.
TEST_F(CuvetteViewTest, SelectionsTypedVolumesAndApplyCalibrateTheVolumeChannel)
{
    OpenView();
    for (std::size_t i = 0; i < Stretches.size(); ++i) {
        const auto row = static_cast<LONG>(i) + 1;
        SelectStretch(i);
        ClickCell(row, 2);
        ASSERT_TRUE(Enabled(CuvetteView::SetFromSelectionId)) << i;
        Click(CuvetteView::SetFromSelectionId);
        EXPECT_EQ(Cell(row, 2), std::wstring(Tavrin::FormatDouble(Stretches[i]).CStr())) << i;
        TypeCell(row, 1, std::to_wstring(Slope * Stretches[i] + Intercept));
    }
    EXPECT_EQ(table->WellCount(), static_cast<LONG>(Stretches.size()));
    Click(CuvetteView::ApplyId);
    EXPECT_TRUE(BoolSetting(&ModelOf(5), 17));
    VolumeCalibrator& calibrator = *document->GetVolumeCalibrator();
    for (const float raw : Stretches) {
        const double expected = Slope * raw + Intercept;
        EXPECT_TRUE(Near(calibrator.Evaluate(ConductanceChannel, raw, Micro), expected, CalibrationTolerance)) << raw;
    }
    // The host shows the channel in µL at once.
    EXPECT_EQ(table->RowCount(), static_cast<LONG>(Stretches.size()) + 2);
    EXPECT_EQ(table->GetConductanceUnit().GetText(), L"mS");
    EXPECT_EQ(CalibratorDocument::data->record(0).channel(ConductanceChannel).calibrated_unit, L"\u00B5L");
}

// Workflow type 1 with a conductance line of 2 mS per V: the cells show 2 x mS, the follow-up
// writes each new fit into the model unapplied, and once applied a raw x reads
// 25.3 · 2x − 12.1 = 50.6 x − 12.1 µL.
class WorkflowCuvette : public CuvetteViewTest {
protected:
    WorkflowCuvette() : CuvetteViewTest(L"V")
    {
        ModelBaseNoTpl& conductance = ModelOf(3);
        conductance.SetTextSetting(13, VSK::PrefixedUnit(L"S", 7));
        Set(3, {{8, 1.0}, {9, 2.0 * Milli}, {10, 2.0}, {11, 4.0 * Milli}, {12, 1}});
        SetWorkflow(1);
    }
};

TEST_F(WorkflowCuvette, TheFollowUpWritesTheFitWhichAppliedCalibratesThroughTheConductanceLine)
{
    OpenView();
    EXPECT_EQ(Cell(0, 2), L"Conductance 1 (mS)");
    for (std::size_t i = 0; i < Stretches.size(); ++i) {
        const auto row = static_cast<LONG>(i) + 1;
        SelectStretch(i);
        ClickCell(row, 1);
        Click(CuvetteView::SetFromSelectionId);
        EXPECT_EQ(Cell(row, 2), std::wstring(Tavrin::FormatDouble(2.0 * Stretches[i]).CStr())) << i;
        TypeCell(row, 1, std::to_wstring(Slope * 2.0 * Stretches[i] + Intercept));
    }
    ModelBaseNoTpl& cuvette = ModelOf(5);
    // The fit in base units: litres per siemens and litres.
    EXPECT_TRUE(Near(DoubleSetting(&cuvette, 15), Slope * Micro / Milli, CalibrationTolerance));
    EXPECT_TRUE(Near(DoubleSetting(&cuvette, 16), Intercept * Micro, CalibrationTolerance));
    EXPECT_FALSE(BoolSetting(&cuvette, 17));
    // Applied as the workflow's cuvette step applies it.
    cuvette.SetBoolSetting(17, true);
    cuvette.Commit();
    VolumeCalibrator& calibrator = *document->GetVolumeCalibrator();
    for (const float raw : Stretches)
        EXPECT_TRUE(Near(calibrator.Evaluate(ConductanceChannel, raw, Micro), 50.6 * raw + Intercept,
                         CalibrationTolerance))
            << raw;
    // A changed fit is written again and is no longer applied; the calibration row and Apply
    // stay hidden in the workflow.
    TypeCell(1, 1, L"1000");
    EXPECT_FALSE(BoolSetting(&cuvette, 17));
    EXPECT_FALSE(Near(DoubleSetting(&cuvette, 15), Slope * Micro / Milli, CalibrationTolerance));
    for (const int id : {CuvetteView::EnableId, CuvetteView::SlopeLabelId, CuvetteView::SlopeId, CuvetteView::InterceptLabelId, CuvetteView::InterceptId, CuvetteView::ApplyId})
        EXPECT_FALSE(Visible(id)) << id;
}

// The conductances follow the base step's unit as it changes under the open view: the
// channel's own (V), then the conductance calibration's (mS) once it is applied, and back.
class VoltsChannel : public CuvetteViewTest {
protected:
    VoltsChannel() : CuvetteViewTest(L"V") {}
};

TEST_F(VoltsChannel, TheShownConductanceUnitFollowsTheConductanceCalibration)
{
    SetWorkflow(1);
    SetWells({10 * Micro}, OneMeasurementEach({2 * Milli}));
    OpenView();
    EXPECT_EQ(Cell(0, 2), L"Conductance 1 (V)");
    EXPECT_EQ(Cell(1, 2), std::wstring(Tavrin::FormatDouble(2 * Milli).CStr()));
    ModelOf(3).SetTextSetting(13, VSK::PrefixedUnit(L"S", 7));
    Set(3, {{8, 1.0}, {9, 2.0 * Milli}, {10, 2.0}, {11, 4.0 * Milli}, {12, 1}});
    Run();
    EXPECT_EQ(Cell(0, 2), L"Conductance 1 (mS)");
    EXPECT_EQ(Cell(1, 2), L"2");
    Set(3, {{12, 0}});
    Run();
    EXPECT_EQ(Cell(0, 2), L"Conductance 1 (V)");
}

// The document takes back an applied flag without a line to apply, so the box is checked over a
// line the model holds (1 µL per mS through the origin) before another one is typed.
TEST_F(CuvetteViewTest, ATypedLineCalibratesTheChannelAndTheEditBeingTypedIsKept)
{
    Set(5, {{15, 1.0 * Micro}, {16, 0.0}});
    OpenView();
    Click(CuvetteView::EnableId);
    EXPECT_TRUE(BoolSetting(&ModelOf(5), 17));
    EXPECT_TRUE(Enabled(CuvetteView::SlopeId));
    TypeEdit(CuvetteView::SlopeId, L"25.");
    // The model holds 25 µL per mS; the text typed so far stays as it is.
    EXPECT_EQ(Text(CuvetteView::SlopeId), L"25.");
    EXPECT_TRUE(Near(DoubleSetting(&ModelOf(5), 15), 25.0 * Micro, FitTolerance));
    TypeEdit(CuvetteView::SlopeId, L"25.3");
    TypeEdit(CuvetteView::InterceptId, L"-12.1");
    VolumeCalibrator& calibrator = *document->GetVolumeCalibrator();
    for (const float raw : Stretches)
        EXPECT_TRUE(Near(calibrator.Evaluate(ConductanceChannel, raw, Micro), Slope * raw + Intercept,
                         CalibrationTolerance))
            << raw;
}

TEST_F(CuvetteViewTest, AValidationProblemShowsTheIconUntilTheNextPublication)
{
    Set(5, {{15, 1.0 * Micro}, {16, 0.0}});
    OpenView();
    Click(CuvetteView::EnableId);
    const auto& icon = dynamic_cast<VSKControls::ErrorProvider&>(*OWL::TWindow::FromHandle(view->GetDlgItem(CuvetteView::ValidationIconId)));
    EXPECT_FALSE(Visible(CuvetteView::ValidationIconId));
    TypeEdit(CuvetteView::SlopeId, L"abc");
    EXPECT_TRUE(Visible(CuvetteView::ValidationIconId));
    EXPECT_STREQ(icon.GetTitle().CStr(), L"Not A Number");
    EXPECT_STREQ(icon.GetText().CStr(), L"The slope entered is not a number.");
    TypeEdit(CuvetteView::SlopeId, L"2");
    EXPECT_FALSE(Visible(CuvetteView::ValidationIconId));
    EXPECT_STREQ(icon.GetTitle().CStr(), L"");
}

// Delete Row: on a well's single cell, and on cells of one row in several columns; not on the
// bottom row nor on a run of several rows in one column.
TEST_F(CuvetteViewTest, DeleteRowIsEnabledForTheSelectionsThatNameOneWellRow)
{
    SetWells({1 * Micro, 2 * Micro, 3 * Micro}, OneMeasurementEach({1, 2, 3}));
    OpenView();
    const struct {
        const char* what;
        std::vector<TableSelectionRun> runs;
        bool enabled;
    } cases[] = {
        {"one cell", {{1, 2, 3}}, true},
        {"the bottom row", {{1, 4, 5}}, false},
        {"several rows of one column", {{1, 1, 3}}, false},
        {"one row in several columns", {{1, 2, 3}, {2, 2, 3}}, true},
        {"nothing", {{0, 0, 0}}, false},
    };
    for (const auto& c : cases) {
        view->OnSelectionChanged(MainSection, c.runs.data(), static_cast<LONG>(c.runs.size()));
        EXPECT_EQ(Enabled(CuvetteView::DeleteRowId), c.enabled) << c.what;
    }
}

TEST_F(CuvetteViewTest, TheDeleteKeyDeletesTheSelectedRowsUnaskedOrSaysThereIsNoValidSelection)
{
    SetWells({1 * Micro, 2 * Micro, 3 * Micro}, OneMeasurementEach({1, 2, 3}));
    OpenView();
    const auto pressDelete = [&] {
        SetFocus(view->GetHandle());
        standin::press_key(VK_DELETE);
        Run();
    };
    const TableSelectionRun bottom{1, 4, 5};
    view->OnSelectionChanged(MainSection, &bottom, 1);
    pressDelete();
    EXPECT_EQ(Messages(), std::vector<std::wstring>{L"There is no valid selection in the Cuvette well table"});
    EXPECT_EQ(table->WellCount(), 3);
    // Cells of rows 1 and 3 (their own runs), the last reported one cell: both rows go.
    const TableSelectionRun rows[] = {{1, 1, 2}, {2, 3, 4}};
    view->OnSelectionChanged(MainSection, rows, 2);
    pressDelete();
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(table->WellCount(), 1);
    EXPECT_EQ(Cell(1, 2), L"2");
}

TEST_F(CuvetteViewTest, TheRowMenuInsertsAndAsksBeforeDeletingAndTheGridsClearGoesThroughTheView)
{
    SetWells({1 * Micro, 2 * Micro}, OneMeasurementEach({1, 2}));
    OpenView();
    const struct {
        LONG action, row, column, item;
        HRESULT result;
        LONG wells;
    } cases[] = {
        {2, 0, 0, 0, S_OK, 2},          // Insert Row on the header row: nothing
        {2, 1, 0, 0, S_OK, 3},          // a well before the first
        {2, 1, 1, 0, E_INVALIDARG, 3},  // not the row-number column
        {2, 1, 0, 2, E_INVALIDARG, 3},  // no such item
        {3, 1, 1, 0, E_INVALIDARG, 3},  // no such action
    };
    for (const auto& c : cases) {
        EXPECT_EQ(view->OnCellState(MainSection, c.action, c.row, c.column, c.item), c.result)
            << c.action << c.row << c.column << c.item;
        EXPECT_EQ(table->WellCount(), c.wells) << c.action << c.row << c.column << c.item;
    }
    EXPECT_EQ(Cell(1, 1), L"");
    EXPECT_EQ(Cell(2, 1), L"1");
    // "Delete Row..." asks first: No keeps the row, Yes deletes it.
    standin::preset_message_box_answer(IDNO);
    EXPECT_EQ(view->OnCellState(MainSection, 2, 1, 0, 1), S_OK);
    EXPECT_EQ(Messages(), std::vector<std::wstring>{L"Are you sure you want to delete row 1?"});
    EXPECT_EQ(table->WellCount(), 3);
    standin::preset_message_box_answer(IDYES);
    EXPECT_EQ(view->OnCellState(MainSection, 2, 1, 0, 1), S_OK);
    EXPECT_EQ(table->WellCount(), 2);
    // The grid's clear (action 1) is the view's to carry out, while Delete Row is enabled; the
    // grid itself clears nothing.
    ClickCell(4, 2);  // the bottom row
    EXPECT_EQ(view->OnCellState(MainSection, 1, 1, 2, 0), 0);
    EXPECT_EQ(Cell(1, 2), L"1");
    ClickCell(1, 2);
    EXPECT_EQ(view->OnCellState(MainSection, 1, 1, 2, 0), 0);
    EXPECT_EQ(Cell(1, 2), L"");
}

TEST_F(CuvetteViewTest, SelectAllSelectsEveryRowButTheHeader)
{
    SetWells({1 * Micro, 2 * Micro}, OneMeasurementEach({1, 2}));
    OpenView();
    EXPECT_EQ(view->SelectAllWells(), 1);
    const auto& grid = view->GetTableManager()->View()->MainGrid();
    // The grid's rows are the table's from row 1: the two wells and the bottom row.
    EXPECT_EQ(grid.Selection().Block.RowStart + grid.RowBase(), 1);
    EXPECT_EQ(grid.Selection().Block.RowEnd + grid.RowBase(), 4);
}

class TwoBlocks : public CuvetteViewTest {
protected:
    TwoBlocks() : CuvetteViewTest(L"mS", 2) {}
};

TEST_F(TwoBlocks, SetFromSelectionNeedsASelectionInOneBlockAndASelectedCell)
{
    OpenView();
    ClickCell(1, 2);
    // Across the two blocks.
    const ComPtr<IHostSelection> selection = document->HostSelection();
    selection->SelectRange(0, {0, 10}, {1, 20});
    EXPECT_FALSE(Enabled(CuvetteView::SetFromSelectionId));
    view->TakeSelection();
    EXPECT_EQ(Messages(), std::vector<std::wstring>{L"The selection may only include data from one block."});
    // No selection.
    selection->ClearSelection();
    view->TakeSelection();
    EXPECT_EQ(Messages(), std::vector<std::wstring>{L"There must first be a selection in channel 2 of the Zevar View "
                                                    L"and a cell must be selected in the Cuvette well table."});
    // A selection but no cell.
    SelectStretch(1, 1);
    view->OnCellCommand(MainSection, 0, 0);
    view->TakeSelection();
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(table->WellCount(), 0);
    // The host's selection change brings the button in line.
    ClickCell(1, 2);
    ULONG changed = 0;
    MsgIdClass<&HostMsgGUID_3A7D80F0, 0>::GetMsgId(&changed);
    view->DispatchObserverEvent(changed, nullptr);
    EXPECT_TRUE(Enabled(CuvetteView::SetFromSelectionId));
    view->TakeSelection();
    EXPECT_EQ(Cell(1, 2), std::wstring(Tavrin::FormatDouble(Stretches[1]).CStr()));
}

TEST_F(TwoBlocks, TheChannelIsReadyUnlessItsCalculationOrItsBlocksUnitsSayOtherwise)
{
    OpenView();
    EXPECT_TRUE(CuvetteView::CheckChannelReady(*view));
    EXPECT_TRUE(Messages().empty());
    // Blocks in two units: the user is asked, and only Yes goes on.
    CalibratorDocument::data->record(1).channel(ConductanceChannel).base_unit = L"uS";
    standin::preset_message_box_answer(IDNO);
    EXPECT_FALSE(CuvetteView::CheckChannelReady(*view));
    EXPECT_EQ(Messages(), std::vector<std::wstring>{L"The blocks of channel 2 are not all in the same units. Calibrate "
                                                    L"the volume with the units of its blocks as they are?"});
    standin::preset_message_box_answer(IDYES);
    EXPECT_TRUE(CuvetteView::CheckChannelReady(*view));
    Messages();
    // A channel calculation that refuses a volume calibration: the box is unchecked again.
    CalibratorDocument::data->channel(ConductanceChannel).set_flags(0, kymora::VolumeCalibrationAllowed);
    EXPECT_FALSE(CuvetteView::CheckChannelReady(*view));
    EXPECT_EQ(Messages(), std::vector<std::wstring>{L"The calculation of channel 2 cannot be calibrated as a volume. "
                                                    L"Choose a volume channel whose calculation allows a volume "
                                                    L"calibration."});
    Click(CuvetteView::EnableId);
    EXPECT_FALSE(BoolSetting(&ModelOf(5), 17));
    EXPECT_EQ(SendMessageW(view->GetDlgItem(CuvetteView::EnableId), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // With the workflow on the channel is ready unasked.
    SetWorkflow(1);
    Messages();
    EXPECT_TRUE(CuvetteView::CheckChannelReady(*view));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CuvetteViewTest, TheWorkflowHidesTheCalibrationRowAndApply)
{
    const std::vector<double> conductances = {2.0, 3.5, 5.0};
    OpenView();
    const struct {
        bool workflow;
        bool fit;
        bool row;
        bool apply;
    } cases[] = {{false, false, true, false}, {false, true, true, true}, {true, true, false, false}};
    for (const auto& c : cases) {
        SetWorkflow(c.workflow ? 1 : 0);
        SetWells(c.fit ? VolumesOnTheLine(conductances) : std::vector<double>{}, OneMeasurementEach(c.fit ? conductances : std::vector<double>{}));
        for (const int id : {CuvetteView::EnableId, CuvetteView::SlopeLabelId, CuvetteView::SlopeId, CuvetteView::InterceptLabelId, CuvetteView::InterceptId})
            EXPECT_EQ(Visible(id), c.row) << c.workflow << c.fit << id;
        EXPECT_EQ(Visible(CuvetteView::ApplyId), c.apply) << c.workflow << c.fit;
    }
}

TEST_F(CuvetteViewTest, CopyAsksForTheGraphOrTheTableAndKeepsTheChoice)
{
    SetWells({25 * Micro, 50 * Micro}, OneMeasurementEach({2, 4}));
    OpenView();
    std::vector<bool> graphChecked;
    const auto answer = [&](int choice) {
        standin::set_modal_handler([&, choice](const standin::ModalLoop& loop) -> INT_PTR {
            graphChecked.push_back(IsDlgButtonChecked(loop.window, 1038) == BST_CHECKED);
            SendMessageW(GetDlgItem(loop.window, choice), BM_CLICK, 0, 0);
            standin::pump_messages();
            return IDOK;
        });
        standin::set_clipboard_text(std::nullopt);
        view->CopyGraph();
        standin::set_modal_handler(nullptr);
    };
    answer(1039);
    const std::optional<std::wstring> table = standin::clipboard_text();
    ASSERT_TRUE(table);
    EXPECT_EQ(*table, L"\tKnown vol. (\u00B5L)\tConductance 1 (mS)\r\n1\t25\t2\r\n2\t50\t4\r\n");
    EXPECT_EQ(view->GetCopyChoice(), CuvetteView::CopyChoiceTable);
    answer(1038);
    EXPECT_NE(standin::clipboard_metafile(), nullptr);
    EXPECT_EQ(view->GetCopyChoice(), CuvetteView::CopyChoiceGraph);
    // The first dialog opened on the graph, the second on the table chosen before.
    EXPECT_EQ(graphChecked, (std::vector<bool>{true, false}));
}

// In a narrow view the fit's text wraps rather than push Apply out of the group box.
TEST_F(CuvetteViewTest, ApplyStaysInsideTheGroupBox)
{
    const std::vector<double> conductances = {2.0, 3.5, 5.0, 6.5, 8.0};
    SetWells(VolumesOnTheLine(conductances), OneMeasurementEach(conductances));
    for (const int width : {800, 480, 400}) {
        OpenView(width, 600);
        const RECT box = Place(CuvetteView::ResultBoxId), apply = Place(CuvetteView::ApplyId), fit = Place(CuvetteView::FitTextId);
        EXPECT_LE(apply.right, box.right) << width;
        EXPECT_LE(fit.right, apply.left) << width;
        EXPECT_LE(fit.bottom, box.bottom) << width;
        // Every line of the text is shown.
        EXPECT_GE(fit.bottom - fit.top, view->WrappedTextHeight(CuvetteView::FitTextId, fit.right - fit.left)) << width;
    }
}

// Wrapped, the fit's text still reads a name with its value and a sign with its number: no line
// ends or starts at an "=" or ends at a sign, and the lines together are the whole text, in views
// that leave beside Apply 90 %, 70 % and 50 % of the room the text takes on one line (the room
// for its longest name with its value). Apply stands at the wrapped text's right edge, as at an
// unwrapped one's: right of its widest line, by no more than the 3h an unwrapped text leaves (18
// pixels at 96 dpi, h = 6; 39 at 192, h = 13), less only where more room would change where the
// lines break.
TEST_F(CuvetteViewTest, AWrappedFitTextKeepsEachValueOnTheLineOfItsName)
{
    // Scattered about the line, so that r² has four decimals.
    const std::vector<double> conductances = {2.0, 3.5, 5.02, 6.5, 8.0};
    std::vector<double> volumes = VolumesOnTheLine(conductances);
    volumes[1] += 1.5 * Micro;
    volumes[3] -= 2.0 * Micro;
    SetWells(volumes, OneMeasurementEach(conductances));
    const struct {
        unsigned dpi;
        int h;
    } resolutions[] = {{96, 6}, {192, 13}};
    for (const auto& resolution : resolutions) {
        const int scale = static_cast<int>(resolution.dpi), h = resolution.h;
        // Wide enough for the text on one line: the text and 3h.
        OpenView(1600 * scale / 96, 600 * scale / 96, resolution.dpi);
        const RECT unwrapped = Place(CuvetteView::FitTextId);
        const int oneLine = unwrapped.right - unwrapped.left - 3 * h;
        const int applyWidth = Place(CuvetteView::ApplyId).right - Place(CuvetteView::ApplyId).left;
        for (const double share : {0.9, 0.7, 0.5}) {
            // The room beside Apply is the box's width W/2 − 2h less Apply and 2h.
            const int room = static_cast<int>(share * oneLine);
            const int width = 2 * (room + applyWidth + 4 * h);
            SCOPED_TRACE(testing::Message() << width << " pixels wide at " << resolution.dpi << " dpi");
            OpenView(width, 600 * scale / 96, resolution.dpi);
            const std::wstring text = Text(CuvetteView::FitTextId);
            ASSERT_NE(text.find(L"r\u00B2 = 0.99"), std::wstring::npos);
            std::vector<standin::DrawnText> lines;
            standin::set_text_watcher([&](const standin::DrawnText& drawn) { lines.push_back(drawn); });
            RedrawWindow(GetDlgItem(view->GetHandle(), CuvetteView::FitTextId), nullptr, nullptr,
                         RDW_INVALIDATE | RDW_UPDATENOW);
            standin::set_text_watcher({});
            EXPECT_GE(lines.size(), 2u) << "the text wraps";
            std::wstring joined;
            LONG widest = 0;
            for (const standin::DrawnText& line : lines) {
                joined += (joined.empty() ? L"" : L" ") + line.text;
                widest = std::max(widest, line.box.right);
                EXPECT_FALSE(line.text.starts_with(L"=")) << testing::PrintToString(line.text);
                for (const wchar_t* end : {L"=", L" +", L" -"})
                    EXPECT_FALSE(line.text.ends_with(end)) << testing::PrintToString(line.text);
            }
            EXPECT_EQ(joined, text);
            const RECT fit = Place(CuvetteView::FitTextId), apply = Place(CuvetteView::ApplyId);
            EXPECT_EQ(apply.left, fit.right) << "Apply at the fit text's right edge";
            const int gap = apply.left - (fit.left + widest);
            EXPECT_GT(gap, 0) << "Apply clear of the widest line";
            EXPECT_LE(gap, 3 * h) << "and no further from it than from an unwrapped text";
        }
    }
}

// The layout at 96 dpi (m = 13, h = 6) and at 144 dpi (m = 19, h = 9): the strip along the
// bottom S = m + 2h high (25 at 96 dpi, 26 with its line of 0xDFDFDF above it; 37 at 144 dpi),
// the group box 4m + 2h high ending h above the strip, the table at (h, h), the graph in the
// right half above the strip.
TEST_F(CuvetteViewTest, LaysItselfOutByTheResolution)
{
    const struct {
        unsigned dpi;
        int m, h, strip, box;
    } cases[] = {{96, 13, 6, 25, 64}, {144, 19, 9, 37, 94}};
    const std::vector<double> conductances = {2.0, 3.5, 5.0, 6.5, 8.0};
    SetWells(VolumesOnTheLine(conductances), OneMeasurementEach(conductances));
    for (const auto& c : cases) {
        const int width = 800 * static_cast<int>(c.dpi) / 96, height = 600 * static_cast<int>(c.dpi) / 96;
        OpenView(width, height, c.dpi);
        const RECT box = Place(CuvetteView::ResultBoxId);
        EXPECT_EQ(box.bottom - box.top, c.box) << c.dpi;
        EXPECT_EQ(box.top, height - 5 * c.m - 5 * c.h) << c.dpi;
        EXPECT_EQ(box.bottom, height - c.strip - c.h) << c.dpi;
        const RECT table = [&] {
            RECT rect{};
            GetWindowRect(view->GetTableManager()->View()->GetHandle(), &rect);
            POINT corner{rect.left, rect.top};
            ScreenToClient(view->GetHandle(), &corner);
            return RECT{corner.x, corner.y, corner.x + rect.right - rect.left, corner.y + rect.bottom - rect.top};
        }();
        EXPECT_EQ(table.left, c.h) << c.dpi;
        EXPECT_EQ(table.top, c.h) << c.dpi;
        EXPECT_EQ(table.right, width / 2 - c.h) << c.dpi;
        EXPECT_EQ(Place(CuvetteView::SetFromSelectionId).top, table.bottom + c.h) << c.dpi;
        RECT graph{};
        GetWindowRect(view->GetGraph().GetHandle(), &graph);
        EXPECT_EQ(graph.right - graph.left, width - (width / 2 + c.h) - c.h) << c.dpi;
        const standin::Image image = standin::window_image(view->GetHandle());
        ASSERT_EQ(image.width, width);
        ASSERT_EQ(image.height, height);
        Keep(image, "cuvette-view-" + std::to_string(c.dpi) + ".png");
        // Below the group box, above the calibration row's controls: the background's lines.
        const int stripTop = height - c.strip;
        EXPECT_EQ(image.color(width / 4, stripTop - 1), 0xDFDFDFu) << c.dpi;
        EXPECT_EQ(image.color(width / 2, c.h / 2), 0xDFDFDFu) << c.dpi;
        EXPECT_EQ(image.color(width / 4, stripTop + 1), GetSysColor(COLOR_3DFACE)) << c.dpi;
        EXPECT_EQ(image.color(width / 4, stripTop - 2), GetSysColor(COLOR_WINDOW)) << c.dpi;
        // Each well's mark and the line, at the pixels the axes' limits give them.
        const MGraph1::Graph2DDrawer& drawer = view->GetGraph();
        const RECT plot = drawer.GetPlotRect(drawer.GetFrame());
        double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
        drawer.GetDomain(xMin, xMax);
        drawer.GetRange(yMin, yMax);
        POINT origin{0, 0};
        ClientToScreen(view->GetGraph().GetHandle(), &origin);
        ScreenToClient(view->GetHandle(), &origin);
        const auto pixel = [&](double x, double y) {
            return POINT{origin.x + plot.left + static_cast<LONG>(std::lround((x - xMin) / (xMax - xMin) * (plot.right - plot.left))),
                         origin.y + plot.top + static_cast<LONG>(std::lround((yMax - y) / (yMax - yMin) * (plot.bottom - plot.top)))};
        };
        const auto inkNear = [&](POINT p, COLORREF colour) {
            for (int y = p.y - 2; y <= p.y + 2; ++y)
                for (int x = p.x - 2; x <= p.x + 2; ++x)
                    if (image.color(x, y) == colour) return true;
            return false;
        };
        for (const double g : conductances) EXPECT_TRUE(inkNear(pixel(g, Slope * g + Intercept), 0xA03000)) << c.dpi << " " << g;
        for (const double g : {2.75, 4.25, 5.75, 7.25})
            EXPECT_TRUE(inkNear(pixel(g, Slope * g + Intercept), 0x2020C0)) << c.dpi << " line at " << g;
    }
}

}  // namespace
}  // namespace calibration_tests

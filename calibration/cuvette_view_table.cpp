// The cuvette view's well table: what the user selects, types, clears, inserts and deletes in
// it, the Delete and Backspace keys, select-all, and Set From Selection, which takes the mean of
// the volume channel's selected samples into the selected cell.

#include <algorithm>
#include <cmath>

#include "calibration/cuvette_calib_data.h"
#include "calibration/cuvette_view.h"
#include "calibration/volume_calibrator.h"
#include "foundation/format_stream.h"
#include "foundation/number_format.h"
#include "graph/graph2d_window.h"
#include "host/com_helpers.h"
#include "host/data_document_interfaces.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/msg_data.h"
#include "host/tavrin_document.h"
#include "platform/owl/button.h"
#include "platform/win32/input.h"
#include "platform/win32/message_box.h"
#include "tableview/tvf_table_view_mgr.h"
#include "views/module_text.h"

namespace Tavrin {
namespace {

// The grid's callbacks reduce what is selected to m_selectedRow, m_selectedColumn, m_singleCell,
// m_severalCells and m_runs, and the buttons, the Delete key and TakeSelection act on these. Rows
// and columns count from 1 here, and 0 stands for none. A change goes to CuvetteCalibData first;
// only if that reports success does WellsEdited commit and redraw, and after typed, deleted or
// measured values ApplyFitInWorkflow then stores the new fit.
constexpr unsigned TakeSelectionMacro = 256;
constexpr UINT TableCaption = 142;
constexpr UINT DeleteRowQuestion = 155;
constexpr UINT SelectionAcrossBlocks = 161;
constexpr UINT NoValidSelection = 168;
constexpr UINT NoSelectionOrCell = 170;
constexpr LONG ClearCellAction = 1;
constexpr LONG MenuItemAction = 2;
constexpr LONG InsertRowItem = 0;
constexpr LONG DeleteRowItem = 1;

// A document without the interface and a failed count both read as no data, which keeps Set From
// Selection disabled.
bool HasRecordedData(TavrinDocument& document)
{
    LONG records = 0;
    const auto data = MOX::Query<IDataDocument>(document.HostDocument(), IID_IDataDocument);
    return data && SUCCEEDED(data->GetRecordCount(&records)) && records > 0;
}

}  // namespace

// Runs are half open: firstRow 3 with endRow 4 is the single row 3, and equal ends mean an empty
// run. One run of one row becomes the selected cell; several runs, or a run of more rows, set
// m_severalCells.
HRESULT CuvetteView::OnSelectionChanged(LONG, const TableSelectionRun* runs, LONG count)
{
    if (count == 1 && runs[0].firstRow == runs[0].endRow) {
        m_singleCell = false;
        m_selectedRow = 0;
        m_selectedColumn = 0;
    }
    m_severalCells = count > 1;
    m_runs.clear();
    if (count <= 0 || runs == nullptr) {
        UpdateTableButtons();
        return 0;
    }
    for (LONG i = 0; i < count; ++i) {
        const TableSelectionRun& run = runs[i];
        const bool oneCell = run.endRow - run.firstRow == 1;
        if (run.endRow - run.firstRow > 1) m_severalCells = true;
        m_runs.push_back(run);
        if (count == 1 && oneCell) {
            m_singleCell = true;
            m_selectedRow = run.firstRow;
            m_selectedColumn = run.column;
            UpdateTableButtons();
        }
        // With several runs the last one decides: [2,3) then [5,6) leaves row 5, while [2,3) then
        // [5,8) leaves 0, which disables both table buttons.
        m_selectedRow = oneCell ? run.firstRow : 0;
    }
    UpdateTableButtons();
    return 0;
}

// The cell named here becomes the single selected cell, whatever was marked before.
HRESULT CuvetteView::OnCellCommand(LONG, LONG row, LONG column)
{
    m_severalCells = false;
    m_singleCell = true;
    m_selectedRow = row;
    m_selectedColumn = column;
    UpdateTableButtons();
    return 0;
}

HRESULT CuvetteView::OnCellValue(LONG, LONG row, LONG column, IVSKString* value)
{
    if (row < 1 || column < 1) return 0;
    VSK::String text;
    // The grid hands the text over with a reference for the receiver.
    if (value != nullptr) text.AttachInterface(value);
    // A null value reaches EditCell as empty text, the same as the clear action in OnCellState.
    EditCell(row, column, text.CStr());
    return 0;
}

// Handles two actions: clearing a cell, and the row menu, which is accepted only from column 0.
// Any other action, column or menu item gets E_INVALIDARG.
HRESULT CuvetteView::OnCellState(LONG, LONG action, LONG row, LONG column, LONG item)
{
    if (action == ClearCellAction) {
        // The Delete Row button's state doubles as the test for a usable selection, so while it is
        // disabled a clear is ignored and still returns 0.
        if (m_deleteRow->IsWindowEnabled() && row >= 1 && column >= 1) {
            EditCell(row, column, L"");
            UpdateTableButtons();
        }
        return 0;
    }
    if (action != MenuItemAction || column != 0) return E_INVALIDARG;
    if (item == InsertRowItem) {
        CuvetteCalibData* data = GetTableData();
        if (row >= 1 && data != nullptr && data->InsertWell(row)) WellsEdited();
        return 0;
    }
    if (item == DeleteRowItem) {
        AskDeleteRow(row);
        return 0;
    }
    return E_INVALIDARG;
}

// When SetCellValue returns false nothing is committed or redrawn. Otherwise the wells are
// committed before the workflow looks at the fit.
void CuvetteView::EditCell(LONG row, LONG column, const std::wstring& text)
{
    CuvetteCalibData* data = GetTableData();
    if (data == nullptr || !data->SetCellValue(row, column, ParseDouble(text))) return;
    WellsEdited();
    ApplyFitInWorkflow();
}

// The model is committed before the table and the graph are refreshed. Each part is checked on its
// own, so a missing one does not hold up the others.
void CuvetteView::WellsEdited()
{
    if (Model* cuvette = Cuvette()) cuvette->Commit();
    if (m_tableManager != nullptr) m_tableManager->Refresh(0);
    if (TavrinDocument* document = GetDocument()) document->RequestUpdate();
    GetGraph().OWL::TWindow::Invalidate(false);
}

void CuvetteView::UpdateTableButtons()
{
    CuvetteCalibData* data = GetTableData();
    TavrinDocument* document = GetDocument();
    if (data == nullptr || document == nullptr || m_deleteRow->GetHandle() == nullptr) return;
    // The empty bottom row holds no well to delete.
    m_deleteRow->EnableWindow(m_selectedRow >= 1 && m_selectedRow + 1 < data->RowCount() &&
                              (m_singleCell || m_severalCells));
    // Needs a cell to fill as well as samples to take: recorded data, and a selection on the
    // volume channel that stays within one block.
    m_setFromSelection->EnableWindow(m_selectedRow >= 1 && m_selectedColumn >= 1 && HasRecordedData(*document) &&
                                     document->HasSelectionInOneBlock(document->GetVolumeChannel()));
}

// Starts at row 1 because row 0 holds the column titles. Returns 1 even when there is no table to
// select in.
int CuvetteView::SelectAllWells()
{
    if (CuvetteCalibData* data = GetTableData(); data != nullptr && m_tableManager != nullptr)
        m_tableManager->SelectRows(0, 1, data->RowCount());
    return 1;
}

// A text that is not empty replaces the one loaded by textId; TakeSelection uses this to pass a
// message with the channel number already filled in.
void CuvetteView::ShowMessage(UINT textId, UINT style, const VSK::String& text)
{
    MessageBoxW(GetHandle(), (text.IsEmpty() ? ModuleText(textId) : text).CStr(), ModuleText(TableCaption).CStr(), style);
}

// Shared by the button and the row menu. The bound is the number of wells, so the title row and
// the empty bottom row return without a question.
void CuvetteView::AskDeleteRow(LONG row)
{
    CuvetteCalibData* data = GetTableData();
    if (data == nullptr || row < 1 || row > data->WellCount()) return;
    VSK::OFormatStringStream question(ModuleText(DeleteRowQuestion).CStr());
    question << row;
    if (MessageBoxW(GetHandle(), question.Str().CStr(), ModuleText(TableCaption).CStr(), MB_YESNO | MB_ICONQUESTION) ==
        IDYES)
        DeleteRows({row});
}

void CuvetteView::DeleteRowClicked() { AskDeleteRow(m_selectedRow); }

// Deletes without asking; callers that want a confirmation go through AskDeleteRow.
void CuvetteView::DeleteRows(std::vector<LONG> rows)
{
    CuvetteCalibData* data = GetTableData();
    if (data == nullptr) return;
    // From the last row up, so that each row still names its well.
    std::sort(rows.rbegin(), rows.rend());
    // Runs in two columns can name the same row twice. Left in, {4, 4} would delete well 4 and
    // then the one that moved up into its place.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    bool deleted = false;
    // DeleteWell stands left of the || so that it runs for each row even after an earlier success.
    for (const LONG row : rows) deleted = data->DeleteWell(row) || deleted;
    if (!deleted) return;
    WellsEdited();
    ApplyFitInWorkflow();
}

// Returns true even when it only shows the message, so KeyFilter swallows the key in both cases.
bool CuvetteView::OnDeleteKey()
{
    if (!m_deleteRow->IsWindowEnabled()) {
        ShowMessage(NoValidSelection, MB_OK | MB_ICONHAND, VSK::String());
        return true;
    }
    std::vector<LONG> rows;
    for (const TableSelectionRun& run : m_runs)
        for (LONG row = run.firstRow; row < run.endRow; ++row) rows.push_back(row);
    // Without rows from the runs, the selected row is the one to delete.
    if (rows.empty()) rows.push_back(m_selectedRow);
    DeleteRows(std::move(rows));
    return true;
}

// Returning TRUE stops the message from being dispatched further. A negative GetKeyState means the
// key is down, so Ctrl with Delete or Backspace passes through.
BOOL CuvetteView::KeyFilter::PreTranslateMessage(MSG* message)
{
    if (message->message != WM_KEYDOWN || (message->wParam != VK_DELETE && message->wParam != VK_BACK) ||
        GetKeyState(VK_CONTROL) < 0)
        return FALSE;
    // The key reaches the view: its own window or one of its buttons, not the table (whose grid
    // clears cells) nor an edit.
    const HWND target = message->hwnd;
    const HWND view = m_view.GetHandle();
    const bool own = target == view || (::GetParent(target) == view && (target == m_view.m_setFromSelection->GetHandle() ||
                                                                     target == m_view.m_deleteRow->GetHandle() ||
                                                                     target == m_view.m_apply->GetHandle() ||
                                                                     target == m_view.m_enable->GetHandle()));
    return own && m_view.OnDeleteKey() ? TRUE : FALSE;
}

// Only sends the macro message to the document; the sample mean is worked out in TakeSelection.
// Without a message handler the click does nothing.
void CuvetteView::SetFromSelectionClicked()
{
    TavrinDocument* document = GetDocument();
    if (document == nullptr) return;
    if (const auto handler =
            MOX::Query<IMessageHandler>(static_cast<ITavrinDocInterface*>(document), IID_IMessageHandler))
        MOXMessageSender::SendMessage(handler.Get(), VSK::MsgData0<MsgIdClass<&TavrinDocumentGUID, TakeSelectionMacro>, 0>(),
                                      0);
}

void CuvetteView::TakeSelection()
{
    TavrinDocument* document = GetDocument();
    CuvetteCalibData* data = GetTableData();
    VolumeCalibrator* calibrator = document != nullptr ? document->GetVolumeCalibrator() : nullptr;
    // Only while the calibration's controls take input.
    if (data == nullptr || calibrator == nullptr || IsSampling()) return;
    // Both ends start as NoPosition, so a missing selection skips the block comparison and is left
    // to MeanOfSelection to report.
    HostPosition start{NoPosition, NoPosition};
    HostPosition end{NoPosition, NoPosition};
    if (const ComPtr<IHostSelection> selection = document->HostSelection()) selection->GetRegion(0, &start, &end);
    if (start.record != NoPosition && end.record != NoPosition && start.record != end.record) {
        ShowMessage(SelectionAcrossBlocks, MB_OK | MB_ICONHAND, VSK::String());
        return;
    }
    const LONG channel = document->GetVolumeChannel();
    const std::optional<TavrinDocument::SelectionMean> selected = document->MeanOfSelection(channel);
    // The empty bottom row is allowed here, unlike for deletion: with a RowCount of 6, row 5 can
    // still receive a measurement.
    if (!selected || !m_singleCell || m_selectedRow < 1 || m_selectedRow >= data->RowCount()) {
        VSK::OFormatStringStream text(ModuleText(NoSelectionOrCell).CStr());
        // Channels count from 0 in the code and from 1 for the user, so channel 0 is shown as 1.
        text << channel + 1;
        ShowMessage(NoSelectionOrCell, MB_OK | MB_ICONHAND, text.Str());
        return;
    }
    // The conductance as the cuvette line takes it: the raw samples through the base step.
    const double raw = calibrator->ToRawBaseValue(channel, selected->record, selected->mean);
    const double conductance = calibrator->ConductanceOf(channel, raw);
    // A selected column from 2 up is filled directly, replacing what it holds. Column 1 sends the
    // value to the row's first empty measurement column instead.
    const LONG column = m_selectedColumn >= 2 ? m_selectedColumn : data->FirstEmptyMeasurementColumn(m_selectedRow);
    if (!data->SetMeasurement(m_selectedRow, column, conductance)) return;
    WellsEdited();
    ApplyFitInWorkflow();
}

}  // namespace Tavrin

// The table view's output: its text on the clipboard and in a CSV file, its rows in the host's
// Davo Raz, and its grids printed.

#include <sstream>
#include <string>
#include <vector>

#include "foundation/locale_info.h"
#include "foundation/utf16_text.h"
#include "host/com_helpers.h"
#include "host/davo_raz_interfaces.h"
#include "host/framework_interfaces.h"
#include "host/host_getters.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/view_context_interfaces.h"
#include "platform/com/com_ptr.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/common_dialogs.h"
#include "platform/win32/cursor.h"
#include "platform/win32/global_memory.h"
#include "platform/win32/message_box.h"
#include "tableview/export_file.h"
#include "tableview/grid_printout.h"
#include "tableview/tvf_table_view.h"

namespace {

using TVF_Grid::EventGridControl;

// The count includes the terminating null, so a path can have 255 characters; a longer one makes
// the dialog call fail.
constexpr DWORD SaveDialogBufferLength = 256;
// Where the user's list separator could not be read.
constexpr wchar_t FallbackSeparator[] = L",";
constexpr LONG PrintWithoutAsking = 1;

// The grid's selected rows as a renderer takes them.
TVF_Renderer::RowRange SelectedRows(const EventGridControl& grid)
{
    // PlanTransfer subtracts the offsets and then adds its own m_rowOffset. The block's rows go in
    // unshifted, so both offsets are 0.
    const TVF_Grid::GridBlock& block = grid.Selection().Block;
    return {block.RowStart, 0, block.RowEnd, 0};
}

// Returns an empty path when the user cancels and when the dialog fails; the caller cannot tell
// the two apart.
std::wstring AskForCsvPath(HWND owner)
{
    // The dialog reads this buffer as the proposed file name, so it has to start out empty.
    wchar_t buffer[SaveDialogBufferLength] = {};
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    // The filter list must end with two nulls: one is written here, the other is the literal's own
    // terminator.
    dialog.lpstrFilter = L"CSV (Comma delimited) (*.csv)\0*.csv\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = buffer;
    dialog.nMaxFile = SaveDialogBufferLength;
    dialog.lpstrInitialDir = L".";
    dialog.lpstrTitle = L"Export to CSV file";
    // The dialog itself asks before an existing file is replaced; ExportCsv does not ask again.
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    dialog.lpstrDefExt = L"csv";
    return GetSaveFileNameW(&dialog) != FALSE ? std::wstring(buffer) : std::wstring();
}

}  // namespace

// Selected grids are output alone: if only one of the two has a selection, the other contributes
// nothing. Without a selection in either, or with m_noSelectionOutput set, both are copied with
// the default row range. The main grid's text comes first. Each grid goes to its own stream so
// that the join can see which of them is empty.
VSK::String TVF_TableView::BuildText(const VSK::String& separator,
                                     TVF_Renderer::FieldQuoting quoting)
{
    std::wostringstream mainText;
    std::wostringstream storedText;
    if (m_mainRenderer == nullptr) return VSK::String();
    const bool mainSelected = !m_noSelectionOutput && m_mainGrid->Selection().Block.IsValid();
    const bool storedSelected = !m_noSelectionOutput && m_storedRenderer != nullptr &&
                                m_storedGrid->Selection().Block.IsValid();
    if (mainSelected)
        m_mainRenderer->CopyAsText(mainText, m_leadingColumns, m_headerLine, separator,
                                   SelectedRows(*m_mainGrid), quoting);
    if (storedSelected)
        m_storedRenderer->CopyAsText(storedText, m_leadingColumns, m_headerLine, separator,
                                     SelectedRows(*m_storedGrid), quoting);
    if (!mainSelected && !storedSelected) {
        m_mainRenderer->CopyAsText(mainText, m_leadingColumns, m_headerLine, separator, {},
                                   quoting);
        if (m_hasStoredGrid && m_storedRenderer != nullptr)
            m_storedRenderer->CopyAsText(storedText, m_leadingColumns, m_headerLine, separator,
                                         {}, quoting);
    }
    std::wstring text = mainText.str();
    const std::wstring stored = storedText.str();
    // Lines already end in \r\n, so the extra \n makes an empty line between the two grids. It is
    // left out when either side has no text.
    if (!text.empty() && !stored.empty()) text += L'\n';
    return VSK::String(text + stored);
}

// The clipboard is opened before the text is built, so no work is wasted when another window holds
// it. Once it is open, the path must run through to CloseClipboard, or other programs stay locked
// out.
void TVF_TableView::CopyToClipboard()
{
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    if (IUnknown* host = MOX::GetHostObject8000001A())
        static_cast<IHostObject8000001A*>(host)->Operation8(0);
    if (OpenClipboard(GetHandle()) == FALSE) {
        MessageBoxW(GetHandle(), L"Unable to copy to clipboard at present", L"Error", MB_OK);
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return;
    }
    const VSK::String text = BuildText(VSK::String(L"\t"));
    // The old contents are dropped only after the new text is ready. Emptying also makes this
    // window the clipboard's owner, which it must be before data is set.
    EmptyClipboard();
    // Once SetClipboardData succeeds the system owns the block and it must not be freed here;
    // after a failure it is still ours to free. If no block could be made, the clipboard is left
    // empty.
    if (const HGLOBAL block = VSK::NewUnicodeTextBlock(text.CStr(), text.Length()))
        if (SetClipboardData(CF_UNICODETEXT, block) == nullptr) GlobalFree(block);
    CloseClipboard();
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

// A null path brings up the save dialog. A given path is used as it stands, with no question about
// overwriting. E_FAIL covers a cancelled dialog, an empty path and a failed write alike.
HRESULT TVF_TableView::ExportCsv(IVSKString* path)
{
    std::wstring target;
    if (path == nullptr) {
        target = AskForCsvPath(GetHandle());
    } else {
        VSK::String given;
        given.AssignFromInterface(path);
        target.assign(given.CStr(), given.Length());
    }
    if (target.empty()) return E_FAIL;
    // The user's separator also decides the quoting: where it is ";", a number such as 1,5 needs
    // no quotes.
    std::wstring separator = LocaleInfo::GetListSeparator();
    if (separator.empty()) separator = FallbackSeparator;
    const VSK::String text = BuildText(VSK::String(separator), TVF_Renderer::FieldQuoting::Csv);
    if (const auto name = MOX::Query<IHostDocumentName>(HostDocument().Get(), IID_IHostDocumentName)) {
        VSK::String asked;
        name->GetName(asked.OutParam());
    }
    return TVF::WriteWholeFile(target, TVF::ExportFileBytes(text)) ? S_OK : E_FAIL;
}

// Answers S_FALSE when there is no sheet to write to, and E_FAIL when there is a sheet but no main
// renderer. The choice between selected and whole grids follows the same rule as BuildText.
HRESULT TVF_TableView::AddToDataPad()
{
    ULONG key = 0;
    ComPtr<IUnknown> davoRaz;
    if (const ComPtr<IHostDocumentObject> document = HostDocument())
        if (MsgIdClass<&DavoRazKeyGUID, 0>::TryGetMsgId(key))
            document->GetKeyedObject(key, 1, davoRaz.ReleaseAndGetAddressOf());
    const auto sheet = MOX::Query<IDavoRazSheet>(davoRaz.Get(), IID_IDavoRazSheet);
    if (!sheet) return S_FALSE;
    if (m_mainRenderer == nullptr) return E_FAIL;
    const bool mainSelected = !m_noSelectionOutput && m_mainGrid->Selection().Block.IsValid();
    const bool storedSelected = !m_noSelectionOutput && m_storedRenderer != nullptr &&
                                m_storedGrid->Selection().Block.IsValid();
    HRESULT result = S_OK;
    if (mainSelected) {
        // The main grid goes first, and its failure keeps the stored grid from being tried. Each
        // call looks for its own target row, so the second search already sees the first block. A
        // failure in the second leaves the first block in the sheet.
        result = m_mainRenderer->AddToDataPad(sheet.Get(), m_leadingColumns, m_headerLine,
                                              SelectedRows(*m_mainGrid));
        if (FAILED(result)) return result;
    }
    if (storedSelected)
        return m_storedRenderer->AddToDataPad(sheet.Get(), m_leadingColumns, m_headerLine,
                                              SelectedRows(*m_storedGrid));
    if (mainSelected) return result;
    result = m_mainRenderer->AddToDataPad(sheet.Get(), m_leadingColumns, m_headerLine, {});
    if (SUCCEEDED(result) && m_hasStoredGrid && m_storedRenderer != nullptr)
        result = m_storedRenderer->AddToDataPad(sheet.Get(), m_leadingColumns, m_headerLine, {});
    return result;
}

// Without an application object or a print service it returns silently. Each grid becomes a
// printout of its own, main before stored, so two grids mean two previews or two print calls.
void TVF_TableView::Print(bool preview)
{
    const auto application =
        MOX::Query<IMOXApplication>(MOX::GetApplicationObject(), IID_IMOXApplication);
    ComPtr<IMOXPrintService> service;
    if (!application || FAILED(application->GetPrintService(service.ReleaseAndGetAddressOf())) ||
        !service)
        return;
    // These pointers are borrowed; the view's members keep owning the grids.
    std::vector<EventGridControl*> grids;
    if (!m_noSelectionOutput) {
        if (m_mainGrid->Selection().Block.IsValid()) grids.push_back(m_mainGrid.get());
        // m_hasStoredGrid is tested first because the stored grid is dereferenced right after it.
        if (m_hasStoredGrid && m_storedGrid->Selection().Block.IsValid())
            grids.push_back(m_storedGrid.get());
    }
    if (grids.empty()) {
        grids.push_back(m_mainGrid.get());
        if (m_hasStoredGrid) grids.push_back(m_storedGrid.get());
    }
    for (EventGridControl* grid : grids) {
        VSK::String title;
        // A grid without a data source is still printed, with an empty title.
        if (ITableDataManager* data = grid->DataSource())
            data->GetTitle(grid->DataCookie(), VSK::StringOutParam(title));
        const ComPtr<IMOXPrintout> printout(
            new TVF_Grid::GridPrintout(m_hostContext.Get(), grid->DataSource(), grid->DataCookie(),
                                       grid, title, m_leadingColumns, m_headerLine));
        if (preview)
            service->Preview(printout.Get());
        else
            service->Print(printout.Get(), PrintWithoutAsking);
    }
}

/*
 * Shows the hemodynamics table above a strip of buttons and carries the user's actions between the
 * table view manager and the document. SetupWindow has the manager create the table over the
 * document's data object; later changes come in through OnDocumentChanged, which passes options,
 * selection and follow state to the manager. Selections and title clicks return through the
 * table's handler methods. As each direction can set off the other, m_refreshing, m_selectingAll
 * and m_mirroring mark what is under way. Manager and data are fetched from the document at each
 * use and may be null.
 */
#include "views/hemodynamics_table_view.h"

#include <algorithm>

#include "analysis/tavrin_event.h"
#include "controls/bmp_txt_button.h"
#include "document/loopdata/tavrin_data.h"
#include "document/models/model.h"
#include "document/models/model_base_no_tpl.h"
#include "document/models/setting_reads.h"
#include "foundation/window_dpi.h"
#include "host/com_helpers.h"
#include "host/command_builders.h"
#include "host/document_interfaces.h"
#include "host/event_entry.h"
#include "host/host_calls.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/msg_data.h"
#include "host/tavrin_document.h"
#include "platform/owl/button.h"
#include "platform/owl/font.h"
#include "platform/win32/common_dialogs.h"
#include "platform/win32/message_box.h"
#include "platform/win32/painting.h"
#include "platform/win32/shell.h"
#include "platform/win32/system_colors.h"
#include "settings/analysis_settings.h"
#include "settings/setup_dialogs.h"
#include "tableview/sig_fig_dialog.h"
#include "tableview/tvf_table_view.h"
#include "tableview/tvf_table_view_mgr.h"
#include "views/hemodynamics_table_data.h"
#include "views/module_text.h"
#include "views/table_text_export.h"
#include "views/view_commands.h"

namespace Tavrin {
namespace {

using VSK::ScaleToDpi;
using V = TavrinHemodynamicsTableView;

constexpr UINT HelpTooltipId = 171;
constexpr std::int32_t HemoTableKind = 12;
constexpr std::int32_t StatisticsShownId = 56;
constexpr std::int32_t FollowLatestId = 57;
constexpr std::int32_t SelectedLoopId = 58;
constexpr std::int32_t LatestLoopsOnlyId = 35;
constexpr ULONG ButtonStyles = 0x50010300;  // WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_CENTER
// Only a change carrying one of these bits moves the row selection. SetUpFlags shares none of
// them, so a refresh after set-up or after the options dialog leaves the selection as it is.
constexpr ULONG RowSelectionFlags = 0x84;
constexpr ULONG SetUpFlags = 0x18;
constexpr ULONG RowChosenFlag = 1;
constexpr ULONG CellCommandFlag = 0x2;
// In a reported section number this bit marks the loop rows, as opposed to the statistics rows.
constexpr LONG MainFlag = 0x8;
constexpr SIZE MinimumSize{750, 400};
constexpr DWORD SaveDialogBufferLength = 256;

constexpr ULONG RowsEnabler = 0x80170008;
constexpr ULONG SelectAllCommand = 0x8001000E;
constexpr MOX::IdGetter HostRefresh = MsgIdClass<&HostMsgGUID_3A7D80F0, 5>::GetMsgId;

// The button strip's font, made by the first table view and kept for the process.
OWL::TFont& ButtonFont(int dpiY)
{
    // The first caller's resolution fixes the height for good: at 144 dpi it is 13 * 144 / 96 =
    // 19, and later callers get that same font whatever they pass.
    static const std::unique_ptr<OWL::TFont> font =
        std::make_unique<OWL::TFont>(L"Tahoma", 13 * dpiY / 96, 0, 0, 0, FW_NORMAL);
    return *font;
}

// The button starts as a single pixel in the corner; EvSize gives it its real place.
std::unique_ptr<OWL::TButton> TextButton(OWL::TWindow* parent, int id, const wchar_t* text)
{
    auto button = std::make_unique<OWL::TButton>(parent, id, text, 0, 0, 1, 1);
    button->Attr.Style = ButtonStyles;
    return button;
}

// The text after the last "." of the name (the whole name without one).
std::wstring Extension(const std::wstring& name)
{
    const std::size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(dot + 1);
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TavrinHemodynamicsTableView, TavrinViewBase)
EV_WM_SIZE,
EV_COMMAND(TavrinHemodynamicsTableView::ExportButtonId, CmExport),
EV_COMMAND(TavrinHemodynamicsTableView::OptionsButtonId, CmOptions),
EV_COMMAND(TavrinHemodynamicsTableView::DavoRazButtonId, CmDavoRaz),
EV_COMMAND(TavrinHemodynamicsTableView::HelpButtonId, CmHelp),
END_RESPONSE_TABLE;

MOX::MOXEventTable& TavrinHemodynamicsTableView::GetEventTable()
{
    // Built once and shared by all views of this class, so its entries name methods and are given
    // the view on each call.
    static MOX::MOXEventTable table{
        MOX::EventEntry{MOX::EventKind::ObserverEvent, 0, MOX::FixedId<MinimumSizeQuery>, nullptr,
                        [](MOXEventHandlerBase& object, const MOX::EventCall& call) -> HRESULT {
                            // The payload is the asker's own SIZE, to be filled in. It arrives as
                            // const, hence the cast before writing to it.
                            if (call.payload == nullptr) return E_POINTER;
                            static_cast<V&>(object).AnswerMinimumSize(
                                static_cast<SIZE*>(const_cast<void*>(call.payload)));
                            return S_OK;
                        }},
        MOX::OnCommandEnable(MOX::FixedId<RowsEnabler>, &V::EnableWithRows),
        MOX::OnObserverEvent(HostRefresh, &V::OnHostRefresh),
        MOX::OnCommand(MOX::FixedId<SelectAllCommand>, &V::SelectAll),
        MOX::OnCommand(MOX::FixedId<CopyCommand>, &V::LeaveToTable),
        MOX::OnCommand(MOX::FixedId<PrintCommand>, &V::LeaveToTable),
        MOX::OnCommand(MOX::FixedId<DirectPrintCommand>, &V::LeaveToTable),
    };
    return table;
}

TavrinHemodynamicsTableView::TavrinHemodynamicsTableView(OWL::TWindow* parent, IDocViewClass* viewClass,
                                                         IDocView2* docView, IUnknown* viewContext,
                                                         OWL::TModule* module, IDocView2*)
    : MOXEventTableOwner(parent, viewClass, docView, viewContext, module, ModuleText(HemodynamicsTitleTextId), 0,
                         HemoTableKind),
      m_exportButton(TextButton(this, ExportButtonId, L"Export...")),
      m_optionsButton(TextButton(this, OptionsButtonId, L"Options...")),
      m_davoRazButton(TextButton(this, DavoRazButtonId, L"Add to Davo Raz")),
      m_helpButton(VSKControls::TBmpTxtButton::HelpButton(this, HelpButtonId))
{
}

TavrinHemodynamicsTableView::~TavrinHemodynamicsTableView() = default;

// Both accepted interfaces give the same pointer, so the object's COM identity is stable. The
// reference is counted before the pointer is returned, and a refusal leaves null in the caller's
// variable.
HRESULT TavrinHemodynamicsTableView::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    if (iid != IID_IUnknown && iid != IID_ITableUserActionHandler) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<ITableUserActionHandler*>(this);
    AddRef();
    return S_OK;
}

ULONG TavrinHemodynamicsTableView::AddRef() { return InternalAddRef(); }

ULONG TavrinHemodynamicsTableView::Release() { return InternalRelease(); }

// Null without a document, which is why callers test it before use. The returned ComPtr holds a
// reference for as long as the caller keeps it.
ComPtr<ITableViewManager> TavrinHemodynamicsTableView::Manager() const
{
    return GetDocument() != nullptr ? GetDocument()->GetTableViewManager() : nullptr;
}

ComPtr<TavrinHemodynamicsTableViewData> TavrinHemodynamicsTableView::Data() const
{
    return GetDocument() != nullptr ? GetDocument()->GetHemodynamicsTableViewData() : nullptr;
}

// Any id other than the export and options ones gives the Davo Raz button; the help button cannot
// be reached this way.
OWL::TButton& TavrinHemodynamicsTableView::GetButton(int id) const
{
    return id == ExportButtonId ? *m_exportButton : id == OptionsButtonId ? *m_optionsButton : *m_davoRazButton;
}

VSK::String TavrinHemodynamicsTableView::GetCopyCommandText() { return ModuleTextWith(CopyTextId, GetViewTitle()); }

VSK::String TavrinHemodynamicsTableView::GetPrintCommandText() { return ModuleTextWith(PrintTextId, GetViewTitle()); }

void TavrinHemodynamicsTableView::GetWindowClass(WNDCLASSW& windowClass)
{
    TavrinViewBase::GetWindowClass(windowClass);
    // The button strip is placed from the bottom edge, so a change of size has to repaint the
    // whole window.
    windowClass.style |= CS_HREDRAW | CS_VREDRAW;
}

void TavrinHemodynamicsTableView::SetupWindow()
{
    const ComPtr<TavrinHemodynamicsTableViewData> data = Data();
    if (const ComPtr<ITableViewManager> manager = Manager(); manager && data) {
        // The document is not null here, since Manager and Data both give null without one. The
        // data object is then passed twice, once for each of the two interfaces it implements.
        const auto hostContext =
            MOX::Query<IMOXWindowService>(GetDocument()->HostDocument(), IID_IMOXWindowService);
        manager->CreateView(TableOptions, GetHandle(), hostContext.Get(), static_cast<IMessageHandler*>(Proxy()),
                            data.Get(), data.Get(), this, nullptr);
    }
    TavrinViewBase::SetupWindow();
    OWL::TFont& font = ButtonFont(VSK::GetWindowDpi(GetHandle()).second);
    for (OWL::TButton* button : {m_exportButton.get(), m_optionsButton.get(), m_davoRazButton.get()})
        button->SetWindowFont(font, false);
    m_helpButton->SetBitmap(HelpGlyph);
    m_helpButton->SetTooltipText(ModuleText(HelpTooltipId));
    // The table has been created with the plain options; this call brings in the statistics and
    // follow settings.
    OnDocumentChanged(SetUpFlags);
}

void TavrinHemodynamicsTableView::CleanupWindow()
{
    // The table view holds this object as its action handler, so it is destroyed while the window
    // still stands.
    if (const ComPtr<ITableViewManager> manager = Manager()) manager->DestroyView(0);
    TavrinViewBase::CleanupWindow();
}

void TavrinHemodynamicsTableView::EvSize(UINT sizeType, const SIZE& size)
{
    TavrinViewBase::EvSize(sizeType, size);
    const ComPtr<ITableViewManager> manager = Manager();
    // A size of zero by zero, as when minimised, gives the table an empty area and leaves the
    // buttons where they were.
    if (size.cx == 0 && size.cy == 0) {
        if (manager) manager->SetLayout(0, 0, 0, 0, 0, 60, 100, 100);
        return;
    }
    const auto [dpiX, dpiY] = VSK::GetWindowDpi(GetHandle());
    // The strip is laid out from the bottom left and the table gets what is above it. At 96 dpi
    // the buttons start at 8, 8 + 30 + 6 = 44, 44 + 75 + 6 = 125 and 125 + 75 + 6 = 206, the last
    // being 75 * 3 / 2 = 112 wide. The strip is then 8 + 23 + 8 = 39 high.
    const int m = ScaleToDpi(8, dpiY);
    const int h = ScaleToDpi(23, dpiY);
    const int w = ScaleToDpi(75, dpiX);
    const int hw = ScaleToDpi(30, dpiX);
    const int g = ScaleToDpi(6, dpiX);
    const RECT client = GetClientRect();
    const int y = client.bottom - h - m;
    const int x1 = 8 + hw + g;
    const int x2 = x1 + w + g;
    m_helpButton->MoveWindow(8, y, hw, h, true);
    m_exportButton->MoveWindow(x1, y, w, h, true);
    m_optionsButton->MoveWindow(x2, y, w, h, true);
    m_davoRazButton->MoveWindow(x2 + w + g, y, w * 3 / 2, h, true);
    const int strip = m + h + 8;
    if (manager)
        manager->SetLayout(0, client.left, client.top, client.right - client.left,
                           client.bottom - client.top - strip, ScaleToDpi(60, dpiX), ScaleToDpi(100, dpiX), 100);
    // Moved buttons leave their old image in the strip, which the table does not cover, so that
    // band is erased and redrawn at once.
    const RECT bottom{client.left, client.bottom - strip, client.right, client.bottom};
    RedrawWindow(GetHandle(), &bottom, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void TavrinHemodynamicsTableView::Paint(OWL::TDC& dc, bool erase, RECT& rect)
{
    TavrinViewBase::Paint(dc, erase, rect);
    FillRect(dc.GetHDC(), &rect, GetSysColorBrush(COLOR_BTNFACE));
    // The fill takes in the whole given rectangle, which may include the table's area, so the
    // table is refreshed after it.
    if (const ComPtr<ITableViewManager> manager = Manager()) manager->Refresh(0);
}

void TavrinHemodynamicsTableView::OnDocumentChanged(ULONG flags)
{
    const ComPtr<ITableViewManager> manager = Manager();
    // The manager calls below can report a selection or bring on another document change. The flag
    // stops such a nested run here, and keeps OnSelectionChanged from telling the document of a
    // choice it made itself. A return added further down must reset it.
    if (m_refreshing || !manager) return;
    m_refreshing = true;
    Model* table = GetWorkflowModel().get();
    manager->SetOptions(BoolSetting(table, StatisticsShownId) ? TableOptions | StatisticsGrid : TableOptions);
    if ((flags & RowSelectionFlags) != 0) SelectSelectedLoopRow(*manager.Get());
    const bool followLatest = BoolSetting(table, FollowLatestId);
    manager->SetFollowLatest(0, followLatest ? 1 : 0);
    if (!followLatest && BoolSetting(GetWorkflowSetup().get(), LatestLoopsOnlyId) && GetDocument()->IsSampling())
        manager->ShowRow(0, -1);
    manager->Refresh(0);
    m_refreshing = false;
}

// The setting counts terminal loops, which have no row in the table, so one is taken off for each
// that comes before the chosen loop. With loop 5 chosen and loops 1 and 3 terminal, row becomes 3,
// and the title row makes it 4: rows 4 to 5, end excluded. A value of -1 gives rows 0 to 1, where
// there is no loop.
void TavrinHemodynamicsTableView::SelectSelectedLoopRow(ITableViewManager& manager)
{
    LONG row = EnumSetting(GetWorkflowSetup().get(), SelectedLoopId, -1);
    TavrinData& loops = GetDocument()->LoopData();
    // Fixed before the loop, because row itself shrinks inside it.
    const LONG below = std::min(row, loops.CountedLoops());
    for (LONG loop = 0; loop < below; ++loop)
        if (loops.GetLoopState(loop) == LoopTerminal) --row;
    manager.SelectRows(0, row + 1, row + 2);
}

// Keeps the selection in one section at a time and tells the document when a single loop row is
// chosen.
HRESULT TavrinHemodynamicsTableView::OnSelectionChanged(LONG section, const TableSelectionRun* runs, LONG count)
{
    if (runs == nullptr) return S_OK;
    const bool fromLoops = (section & MainFlag) != 0;
    // Clearing the other section makes it report in turn. During select-all both sections are
    // meant to stay selected, so nothing is cleared then.
    if (!m_selectingAll && !m_mirroring) {
        // The other section's report of its cleared selection must not clear this one.
        m_mirroring = true;
        if (const ComPtr<ITableViewManager> manager = Manager())
            manager->SelectRows(fromLoops ? StoredSection : MainSection, 0, 0);
        m_mirroring = false;
    }
    // The document hears only of a single loop row that the user chose: not of statistics rows,
    // wider ranges, or changes made by a refresh, a mirroring or a select-all. Row 1 is sent as 0,
    // as the title row does not count.
    if (m_mirroring || m_refreshing || !fromLoops || count <= 0 || runs[0].endRow != runs[0].firstRow + 1)
        return S_OK;
    const auto document = MOX::Query<IMessageHandler>(static_cast<ITavrinDocInterface*>(GetDocument()),
                                                      IID_IMessageHandler);
    if (document)
        MOXMessageSender::SendMessage(document.Get(),
                    VSK::MsgData1<MsgIdClass<&TavrinDocumentGUID, 269>, ULONG, 0>(
                        static_cast<ULONG>(runs[0].firstRow - 1)),
                    RowChosenFlag);
    return S_OK;
}

HRESULT TavrinHemodynamicsTableView::SelectAll()
{
    const ComPtr<ITableViewManager> manager = Manager();
    const ComPtr<TavrinHemodynamicsTableViewData> data = Data();
    if (!manager || !data) return S_OK;
    // Each local records whether this call was the one to raise the flag, and only then is it
    // lowered at the end. A call made while a flag is already up leaves it to the outer one.
    const bool selecting = !m_selectingAll, mirroring = !m_mirroring;
    m_selectingAll = m_mirroring = true;
    LONG loopRows = 0, statisticsRows = 0;
    data->GetRowCount(0, &loopRows);
    data->GetRowCount(StoredSection, &statisticsRows);
    // Rows run from 1, past the title, to the row count, which is excluded: 12 loops give a count
    // of 13 and rows 1 to 12.
    manager->SelectRows(0, 1, loopRows);
    manager->SelectRows(StoredSection, 1, statisticsRows);
    if (selecting) m_selectingAll = false;
    if (mirroring) m_mirroring = false;
    return S_OK;
}

// A click on a parameter's title opens the dialog for its significant figures. Other rows, the
// first column and columns without a parameter are ignored.
HRESULT TavrinHemodynamicsTableView::OnCellCommand(LONG section, LONG row, LONG column)
{
    const ComPtr<TavrinHemodynamicsTableViewData> data = Data();
    if ((section & CellCommandFlag) == 0 || row != 0 || column == 0 || !data) return S_OK;
    const std::int32_t parameter = data->GetColumnParameter(column);
    if (parameter == 0) return S_OK;
    // The reference is held across the dialog and the creation of further records, which the map
    // allows. Cancelling leaves its figures as they were.
    SigFigRecord& record = data->GetSigFigRecord(static_cast<std::uint32_t>(parameter));
    TableView::SigFigDialog dialog(this);
    dialog.SetSignificantFigures(static_cast<int>(record.precision));
    dialog.SetApplyToAll(false);
    if (dialog.Execute() == IDCANCEL) return S_OK;
    const auto figures = static_cast<std::uint32_t>(dialog.GetSignificantFigures());
    if (dialog.GetApplyToAll()) {
        LONG columns = 0;
        data->GetColumnCount(0, &columns);
        // SetAllSigFigs changes only records that exist, so one is made for each column first.
        // Columns without a parameter share record 0, whose figures FormatValue does not use.
        for (LONG c = 0; c < columns; ++c) data->GetSigFigRecord(static_cast<std::uint32_t>(data->GetColumnParameter(c)));
        data->SetAllSigFigs(figures);
    } else {
        record.precision = figures;
    }
    if (const ComPtr<ITableViewManager> manager = Manager()) manager->Refresh(0);
    return S_OK;
}

HRESULT TavrinHemodynamicsTableView::OnCellState(LONG, LONG, LONG, LONG, LONG state)
{
    m_stateWord = state;
    return S_OK;
}

HRESULT TavrinHemodynamicsTableView::OnFollowLatestToggled(LONG, LONG pressed)
{
    const std::shared_ptr<Model>& table = GetWorkflowModel();
    ModelBaseNoTpl* settings = SettingsOf(table);
    // A locked setting stays as it is, whatever the button shows.
    if (settings == nullptr || settings->IsSettingLocked(FollowLatestId)) return S_OK;
    // The setting is written only when it really differs, and the change has to be opened before
    // the new value is set. Commit is reached in both cases.
    if (BoolSetting(settings, FollowLatestId) != (pressed != 0)) {
        settings->BeginSettingChange();
        settings->SetBoolSetting(FollowLatestId, pressed != 0);
    }
    settings->Commit();
    return S_OK;
}

void TavrinHemodynamicsTableView::CmExport()
{
    wchar_t folder[MAX_PATH] = {};
    // The save dialog opens in the user's documents folder; if that cannot be found, nothing is
    // exported.
    if (FAILED(SHGetFolderPathW(GetHandle(), CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder))) return;
    // The dialog reads this buffer as the proposed file name, so it must start out empty.
    wchar_t buffer[SaveDialogBufferLength] = {};
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = GetHandle();
    // The filter is a list of label and pattern pairs, each ended by a null. The literal's own
    // terminator supplies the second null that closes the list.
    dialog.lpstrFilter = L"Tavrin Table View Text File (*.txt)\0*.txt\0CSV (Comma delimited) (*.csv)\0*.csv\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = buffer;
    dialog.nMaxFile = SaveDialogBufferLength;
    dialog.lpstrInitialDir = folder;
    dialog.lpstrTitle = L"Export Tavrin Table View Data";
    // The dialog itself asks before an existing file is replaced, so the export does not ask
    // again.
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    dialog.lpstrDefExt = L"txt";
    if (GetSaveFileNameW(&dialog) == FALSE) return;
    const std::wstring path(buffer);
    const ComPtr<ITableViewManager> manager = Manager();
    const ComPtr<TavrinHemodynamicsTableViewData> data = Data();
    if (!manager || !data) return;
    // The extension of the final path decides the format, not the chosen filter; what is not csv
    // is written as table text.
    if (Extension(path) == L"csv") {
        if (FAILED(ExportEveryRowAsCsv(*manager.Get(), path))) ReportNotExported(path);
        return;
    }
    if (ExportTableText(*data.Get(), *data.Get(), path, BoolSetting(GetWorkflowModel().get(), StatisticsShownId)) ==
        TextExport::NotWritten)
        ReportNotExported(path);
}

// Exports with the selections of both sections cleared and puts them back afterwards. A manager of
// another type, or one without a window, exports with its selection as it stands.
HRESULT TavrinHemodynamicsTableView::ExportEveryRowAsCsv(ITableViewManager& manager, const std::wstring& path)
{
    const auto* owner = dynamic_cast<TVF_TableViewMgr*>(&manager);
    TVF_TableView* window = owner != nullptr ? owner->View() : nullptr;
    ComPtr<IVSKString> target;
    // Attach takes over the reference that comes with GetInterface, so it is released once,
    // together with target.
    target.Attach(VSK::String(path).GetInterface());
    if (window == nullptr) return manager.ExportCsv(0, target.Get());
    // The CSV file holds the selected rows only: a chosen loop's row would make it one loop.
    const bool selecting = !m_selectingAll, mirroring = !m_mirroring;
    // Clearing and restoring the selection is reported like a user's choice. With the flags up,
    // OnSelectionChanged neither clears the other section nor informs the document.
    m_selectingAll = m_mirroring = true;
    // The blocks are copies, so they outlast the clearing below.
    const TVF_Grid::GridBlock loops = window->MainGrid().Selection().Block;
    const TVF_Grid::GridBlock statistics = window->StoredGrid().Selection().Block;
    window->MainGrid().ClearSelection();
    window->StoredGrid().ClearSelection();
    // The result is kept rather than returned at once, so that the selections come back after a
    // failed export too.
    const HRESULT exported = manager.ExportCsv(0, target.Get());
    window->MainGrid().SetSelection(loops, false);
    window->StoredGrid().SetSelection(statistics, false);
    if (selecting) m_selectingAll = false;
    if (mirroring) m_mirroring = false;
    return exported;
}

void TavrinHemodynamicsTableView::ReportNotExported(const std::wstring& path)
{
    const std::wstring text = L"The table could not be exported to " + path + L".";
    MessageBoxW(GetHandle(), text.c_str(), L"Export Tavrin Table View Data", MB_OK | MB_ICONERROR);
}

void TavrinHemodynamicsTableView::CmOptions()
{
    TavrinDocument* document = GetDocument();
    if (document == nullptr) return;
    // The dialog edits a working copy, which is written back only on OK; cancelling leaves the
    // document's settings untouched.
    const std::shared_ptr<Model> copy = AnalysisSettings::MakeWorkingCopy(*document, HemoTableKind);
    if (!copy || RunTableViewOptionsDialog(GetHandle(), copy) != DialogOk) return;
    AnalysisSettings::WriteBack(*document, *copy);
    OnDocumentChanged(SetUpFlags);
}

// The view adds nothing itself: it sends the document a message without data and leaves the work
// to it. If the document gives no message handler, the click does nothing.
void TavrinHemodynamicsTableView::CmDavoRaz()
{
    const auto document = MOX::Query<IMessageHandler>(static_cast<ITavrinDocInterface*>(GetDocument()),
                                                      IID_IMessageHandler);
    if (document) MOXMessageSender::SendMessage(document.Get(), VSK::MsgData0<MsgIdClass<&TavrinDocumentGUID, 272>, 0>(), 0);
}

void TavrinHemodynamicsTableView::CmHelp()
{
    if (GetDocument() != nullptr)
        MOX::ShowTavrinHelp(GetDocument()->GetHostAppObject(), VSK::String(L"pv_hemodynamics_table"));
}

void TavrinHemodynamicsTableView::AnswerMinimumSize(SIZE* size) { *size = MinimumSize; }

// The row count includes the title row, so it is zero only when there is no data object.
void TavrinHemodynamicsTableView::EnableWithRows(IMOXCommandEnabler& enabler)
{
    LONG rows = 0;
    if (const ComPtr<TavrinHemodynamicsTableViewData> data = Data()) data->GetRowCount(0, &rows);
    enabler.Enable(rows != 0 ? 1 : 0);
}

void TavrinHemodynamicsTableView::OnHostRefresh()
{
    if (const ComPtr<ITableViewManager> manager = Manager()) manager->Refresh(0);
    Invalidate(true);
}

}  // namespace Tavrin

/*
 * Carries out the document's view commands by sending messages to the host, and keeps the table
 * objects and view registrations those commands need. A command looks up the type id of its view
 * and passes it to ShowView; the saline and workflow commands send further messages of their own.
 * Whether a view is there is answered in two ways: HasHostView walks the host's view tree, while
 * FindView looks in m_views, which holds what RegisterView put there. ArrangeWorkflowViews takes
 * rectangles in percent from m_workflowNames and turns them into pixels.
 */
#include <array>
#include <vector>

#include "document/models/setting_reads.h"
#include "document/setting_ids.h"
#include "document/workflow_names.h"
#include "foundation/module_instance.h"
#include "host/com_helpers.h"
#include "host/data_document_interfaces.h"
#include "host/host_getters.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/message_interfaces.h"
#include "host/tavrin_document.h"
#include "host/tavrin_message_indices.h"
#include "platform/win32/cursor.h"
#include "platform/win32/menus.h"
#include "platform/win32/window_position.h"
#include "tableview/tvf_table_view_mgr.h"
#include "views/hemodynamics_table_data.h"
#include "workflow/zozu/zozu_launcher.h"

namespace Tavrin {
namespace {

constexpr ULONG OpenViewMessage = 0x80010000;
constexpr ULONG PlaceViewMessage = 0x80010005;
constexpr ULONG ViewStateMessage = 0x80010015;
constexpr ULONG ShowViewMessage = 0x80010020;
constexpr ULONG ViewOptionMessage = 0x80010021;
constexpr ULONG WorkflowFollowUpMessage = 0x800C006D;
constexpr ULONG PlaceViewCode = 0x814;
constexpr std::int32_t FollowUpId = 26;
constexpr LONG FloatingSize = 450;

// Initialised as the message id, a zero and the payload. N has to cover the words in the inner
// braces; spare ones would be sent as zero.
template <std::size_t N>
using Words = MessageRecord<std::array<ULONG, N>>;

template <unsigned Index>
ULONG ViewTypeId()
{
    ULONG id = 0;
    MsgIdClass<&TavrinDocumentGUID, Index>::GetMsgId(&id);
    return id;
}

// Without a window the rectangle is all zero, so sizes worked out from it are 0. GetClientRect
// puts the origin at 0,0, which makes right and bottom the width and height.
RECT ClientRectOf(HWND window)
{
    RECT rect{};
    if (window != nullptr) GetClientRect(window, &rect);
    return rect;
}

}  // namespace

void TavrinDocument::ShowView(ULONG typeId)
{
    SendMessage(Target(), Words<2>{OpenViewMessage, 0, {4, typeId}}, 0);
}

void TavrinDocument::ShowLoopView() { ShowView(ViewTypeId<MessageIndex::LoopView>()); }

void TavrinDocument::ShowHemodynamicsTable() { ShowView(ViewTypeId<MessageIndex::HemodynamicsTableView>()); }

void TavrinDocument::ShowPRSWPlot() { ShowView(ViewTypeId<MessageIndex::PRSWPlotView>()); }

void TavrinDocument::ShowDpDtMaxEDVPlot() { ShowView(ViewTypeId<MessageIndex::DpDtMaxEDVPlotView>()); }

void TavrinDocument::ShowPVAEDVPlot() { ShowView(ViewTypeId<MessageIndex::PVAEDVPlotView>()); }

void TavrinDocument::ShowPVAESPPlot() { ShowView(ViewTypeId<MessageIndex::PVAESPPlotView>()); }

void TavrinDocument::ShowCuvetteView() { ShowView(ViewTypeId<MessageIndex::CuvetteCalibrationView>()); }

void TavrinDocument::ShowSalineCalibrationView()
{
    const ULONG type = ViewTypeId<MessageIndex::SalineCalibrationView>();
    // The placement goes out before the view is opened, and only when the host has no such view
    // yet, so one that is already open keeps its position.
    if (!HasHostView(type)) {
        const RECT client = ClientRectOf(MainWindow());
        // Centres a 450 by 450 square: a client area of 1200 by 800 gives left 375, top 175, right
        // 825 and bottom 625. A client area narrower than 450 gives a negative left, whose 32 bits
        // pass through the cast to ULONG unchanged.
        const LONG left = client.left + (client.right - client.left - FloatingSize) / 2;
        const LONG top = client.top + (client.bottom - client.top - FloatingSize) / 2;
        SendMessage(Target(),
                    Words<7>{PlaceViewMessage, 0,
                             {PlaceViewCode, type, 1, static_cast<ULONG>(left), static_cast<ULONG>(top),
                              static_cast<ULONG>(left + FloatingSize), static_cast<ULONG>(top + FloatingSize)}},
                    0x100029);
    }
    ShowView(type);
}

void TavrinDocument::ShowWorkflowView()
{
    const ULONG type = ViewTypeId<MessageIndex::WorkflowView>();
    // The item is null when there is no host object service or nothing is found for the type; the
    // message is sent all the same.
    SendMessageWithObject(Target(), Words<3>{ShowViewMessage, 0, {20, type, 1}}, HostViewItem(type), 0x100020);
    if (BoolSetting(GetModel(WorkflowViewKind).get(), FollowUpId))
        SendMessage(Target(), Words<1>{WorkflowFollowUpMessage, 0, {0}}, 0x100000);
}

ComPtr<IUnknown> TavrinDocument::HostViewItem(ULONG typeId)
{
    ComPtr<IUnknown> item;
    if (IHostObjectService* service = MOX::GetHostObjectService())
        service->FindItem(ViewItemCode, typeId, 0, IID_IHostViewItem, reinterpret_cast<void**>(item.ReleaseAndGetAddressOf()));
    return item;
}

bool TavrinDocument::HasHostView(ULONG typeId)
{
    bool found = false;
    // The visitor cannot stop the walk, so found must be kept once set: a later view of another
    // type would otherwise turn the answer back to false.
    VisitHostViews(MOX::Query<IHostViewNode>(HostDocument(), IID_IHostViewNode).Get(),
                   [&](IHostView&, ULONG type) { found = found || type == typeId; });
    return found;
}

void TavrinDocument::BuildPlotsMenu(HMENU menu)
{
    // The order here is a contract with OnPlotsMenu: entry i gets command id i + 1, so text 2040
    // is choice 1 and text 140 is choice 6. Moving an entry means moving its case there too. The
    // old items are deleted from position 0 because the rest move up after each deletion.
    static const std::array<UINT, 6> texts = {2040, 2120, 2130, 2140, 2110, 140};
    while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
    for (UINT i = 0; i < texts.size(); ++i) {
        const VSK::String text = VSK::String::ConstructFromResource(VSK::ModuleInstance(), texts[i], true);
        AppendMenuW(menu, MF_STRING, i + 1, text.CStr());
    }
}

void TavrinDocument::OnPlotsMenu(LONG choice, LONG)
{
    switch (choice) {
    case 1: ShowPRSWPlot(); break;
    case 2: ShowDpDtMaxEDVPlot(); break;
    case 3: ShowPVAEDVPlot(); break;
    case 4: ShowPVAESPPlot(); break;
    case 5: ShowSalineCalibrationView(); break;
    case 6: ShowCuvetteView(); break;
    default: break;
    }
}

HRESULT TavrinDocument::ArrangeWorkflowViews()
{
    std::vector<ViewPlacement> layout;
    m_workflowNames->BuildViewLayout(layout);
    // An empty layout leaves the windows as they are.
    if (layout.empty()) return S_OK;
    const RECT client = ClientRectOf(MainWindow());
    const LONG width = client.right - client.left;
    const LONG height = client.bottom - client.top;
    for (const ViewPlacement& place : layout) {
        const ULONG view = place.viewTypeId;
        SendMessage(Target(), Words<4>{ViewOptionMessage, 0, {0, 20, view, 64}}, 0x100021);
        SendMessage(Target(), Words<5>{ViewStateMessage, 0, {0, 276, view, 1, 0xF120}}, 0x100021);
        // Percentages become pixels by integer division, rounding down: 33 percent of a width of
        // 1250 is 412. Neighbours share the same percentage at their common edge, so both get 412
        // and no gap opens between them.
        SendMessage(Target(),
                    Words<7>{PlaceViewMessage, 0,
                             {PlaceViewCode, view, 1, static_cast<ULONG>(place.left * width / 100),
                              static_cast<ULONG>(place.top * height / 100), static_cast<ULONG>(place.right * width / 100),
                              static_cast<ULONG>(place.bottom * height / 100)}},
                    0x100021);
    }
    return S_OK;
}

void TavrinDocument::ScrollToRegion(WordPair start, WordPair end)
{
    // A region within one block is aimed at by its middle, so 100 to 300 gives 200. When start and
    // end lie in different blocks their ticks cannot be averaged, and the start is used.
    const LONG tick = start.second == end.second ? start.first + (end.first - start.first) / 2 : start.first;
    MessageRecord<std::array<LONG, 2>> record{0, 0, {start.second, tick}};
    MsgIdClass<&HostDocMsgGUID, 2>::GetMsgId(&record.id);
    SendMessage(Target(), record, 0);
}

ComPtr<TavrinHemodynamicsTableViewData> TavrinDocument::GetHemodynamicsTableViewData()
{
    if (!m_tableData) m_tableData = ComPtr<TavrinHemodynamicsTableViewData>(new TavrinHemodynamicsTableViewData(this));
    return m_tableData;
}

ComPtr<ITableViewManager> TavrinDocument::GetTableViewManager()
{
    // Nothing is created until there is a host document, so callers must expect null. While the
    // pointer is still null, a later call tries again.
    if (!m_tableViewManager && HostDocument() != nullptr)
        TVF_TableViewMgr::CreateInstance(m_tableViewManager.ReleaseAndGetAddressOf());
    return m_tableViewManager;
}

HRESULT TavrinDocument::ShowTableView()
{
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const ComPtr<ITableViewManager> manager = GetTableViewManager();
    const HRESULT copied = manager ? manager->AddToDataPad(0) : E_FAIL;
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    // Only S_OK counts as done. S_FALSE is a success code to FAILED(), yet here it means that
    // nothing was copied, so it must not pass as success.
    if (copied == S_OK) return S_OK;
    // The manager copies the table its window shows, into the Davo Raz the host keeps.
    const wchar_t* why = copied == S_FALSE ? L"the host has no Davo Raz to copy the Hemodynamics Table to"
                         : HasHostView(ViewTypeId<MessageIndex::HemodynamicsTableView>())
                             ? L"the Hemodynamics Table could not be copied to the Davo Raz"
                             : L"the Hemodynamics Table is not open: there is no table to copy";
    // A failure code is handed on as it is; S_FALSE is replaced by E_FAIL, so that the caller sees
    // a failure along with the text.
    return MOX::RefuseWithErrorInfo(FAILED(copied) ? copied : E_FAIL, IID_IMessageHandler, why);
}

// Handled whether or not the program could be opened: the launcher tells no one.
HRESULT TavrinDocument::OpenControlSoftware()
{
    OpenZOZUControlSoftware();
    return S_OK;
}

HRESULT TavrinDocument::TakeCuvetteSelection()
{
    SelectionTarget* view = FindView(ViewTypeId<MessageIndex::CuvetteCalibrationView>());
    if (view == nullptr)
        return MOX::RefuseWithErrorInfo(
            E_FAIL, IID_IMessageHandler,
            L"the Cuvette Calibration view is not open: there is no well table to take the selection into");
    view->TakeSelection();
    return S_OK;
}

// The map holds a plain pointer and a later view of the same type replaces the earlier one. A view
// has to unregister before it is destroyed, or FindView would return a dangling pointer.
void TavrinDocument::RegisterView(ULONG typeId, SelectionTarget* view) { m_views[typeId] = view; }

void TavrinDocument::UnregisterView(ULONG typeId, const SelectionTarget* view)
{
    // The pointer is compared as well as the type: if a newer view has taken the entry, the older
    // one's farewell must not remove it.
    if (const auto found = m_views.find(typeId); found != m_views.end() && found->second == view) m_views.erase(found);
}

SelectionTarget* TavrinDocument::FindView(ULONG typeId) const
{
    const auto found = m_views.find(typeId);
    return found != m_views.end() ? found->second : nullptr;
}

}  // namespace Tavrin

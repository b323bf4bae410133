// The graph views' host events: the minimum size, refreshes and colour changes, copy, print,
// copy regression and help.

#include "graph/graph2d_window.h"
#include "host/command_builders.h"
#include "host/com_helpers.h"
#include "host/event_entry.h"
#include "host/framework_interfaces.h"
#include "host/host_calls.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_document.h"
#include "host/tavrin_message_indices.h"
#include "host/view_context_interfaces.h"
#include "foundation/string_streams.h"
#include "foundation/utf16_text.h"
#include "platform/owl/clipboard.h"
#include "platform/owl/dc.h"
#include "platform/owl/font.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/enhanced_metafile.h"
#include "platform/win32/global_memory.h"
#include "platform/win32/painting.h"
#include "views/graph_view_base.h"
#include "views/graph_view_printout.h"
#include "views/module_text.h"
#include "views/view_commands.h"

namespace Tavrin {
namespace {

using G = TavrinGraphViewBase;

constexpr UINT CopyRegressionTextId = 212;
constexpr LONG PrintFlag = 1;

// The ids are kept as getter functions, not as numbers, so each id is obtained by a call at run
// time.
template <unsigned N>
constexpr MOX::IdGetter Host3A7D80F0 = MsgIdClass<&HostMsgGUID_3A7D80F0, N>::GetMsgId;
// The event table and the menu registration below share this getter. Changing it in one place only
// would leave a menu entry whose command reaches no handler here.
constexpr MOX::IdGetter CopyRegressionId = MsgIdClass<&TavrinDocumentGUID, MessageIndex::CopyRegression>::GetMsgId;

// The size query: the host hands over {width, height} to fill.
MOX::EventEntry OnMinimumSizeQuery()
{
    return MOX::EventEntry{MOX::EventKind::ObserverEvent, 0, MOX::FixedId<MinimumSizeQuery>, nullptr,
                           [](MOXEventHandlerBase& object, const MOX::EventCall& call) -> HRESULT {
                               // A query without a buffer is answered with E_POINTER before the
                               // view is touched, because AnswerMinimumSize writes through the
                               // pointer unchecked.
                               if (call.payload == nullptr) return E_POINTER;
                               // The payload arrives as const although it is the host's output
                               // buffer, so the cast lets the answer be written in place.
                               static_cast<G&>(object).AnswerMinimumSize(
                                   static_cast<SIZE*>(const_cast<void*>(call.payload)));
                               return S_OK;
                           }};
}

}  // namespace

MOX::MOXEventTable& TavrinGraphViewBase::GetEventTable()
{
    // Built on the first call and shared by all later ones, so entries must not depend on a
    // particular view; the object arrives with each event.
    static MOX::MOXEventTable table{
        OnMinimumSizeQuery(),
        MOX::OnObserverEvent(Host3A7D80F0<5>, &G::OnHostRefresh),
        MOX::OnObserverEvent(Host3A7D80F0<7>, &G::OnHostRedraw),
        MOX::OnObserverEvent(Host3A7D80F0<8>, &G::OnColourSchemeChanged),
        MOX::OnCommand(MOX::FixedId<CopyCommand>, &G::CmCopy),
        MOX::OnCommand(MOX::FixedId<PrintCommand>, &G::CmPrint),
        MOX::OnCommand(MOX::FixedId<DirectPrintCommand>, &G::CmPrintDirect),
        MOX::OnCommand(CopyRegressionId, &G::CmCopyRegression),
        MOX::OnCommandEnable(CopyRegressionId, &G::EnableCopyRegression),
    };
    return table;
}

void TavrinGraphViewBase::AnswerMinimumSize(SIZE* size) { *size = GetMinimumSize(); }

// Repaints the view's own area without erasing; OnHostRedraw also covers the graph window.
void TavrinGraphViewBase::OnHostRefresh() { Invalidate(false); }

void TavrinGraphViewBase::OnHostRedraw()
{
    // The qualified name calls the plain window version directly, bypassing any version the graph
    // class has of its own.
    m_graph->OWL::TWindow::Invalidate(false);
    Invalidate(false);
}

void TavrinGraphViewBase::OnColourSchemeChanged()
{
    // The colours go onto the drawer before the invalidation, so the coming paint already uses
    // them. No redraw bit is raised, so the series are not rebuilt.
    ApplyGraphColours(*m_graph);
    m_graph->OWL::TWindow::Invalidate(false);
}

void TavrinGraphViewBase::CmCopy() { CopyGraph(); }

// The result is true on every path, even when the clipboard could not be opened, so it does not
// tell whether a picture was placed.
bool TavrinGraphViewBase::CopyGraph()
{
    const OWL::TClipboard clipboard(GetHandle());
    if (!clipboard) return true;
    clipboard.EmptyClipboard();
    // After a successful call the system owns the metafile, so it must not be deleted here. With a
    // null picture the clipboard stays empty.
    if (const HENHMETAFILE picture = RenderToMetafile()) clipboard.SetClipboardData(CF_ENHMETAFILE, picture);
    return true;
}

bool TavrinGraphViewBase::CopyRegressionText()
{
    VSK::String text;
    if (!GetRegressionText(text)) return false;
    // The text block is made before the clipboard is opened, so a missing regression or a failed
    // allocation leaves the user's earlier clipboard contents alone.
    const HGLOBAL block = VSK::NewUnicodeTextBlock(text.CStr(), text.Length());
    if (block == nullptr) return false;
    const OWL::TClipboard clipboard(GetHandle());
    if (!clipboard) {
        // The block still belongs to this method here, since only a successful SetClipboardData
        // passes it to the system.
        GlobalFree(block);
        return false;
    }
    clipboard.EmptyClipboard();
    return clipboard.SetClipboardData(CF_UNICODETEXT, block) != nullptr;
}

void TavrinGraphViewBase::CmCopyRegression() { CopyRegressionText(); }

void TavrinGraphViewBase::EnableCopyRegression(IMOXCommandEnabler& enabler)
{
    // The caption contains the view's name, so it is set again at each query, also when the
    // command ends up disabled.
    MOX::SetCommandText(enabler, ModuleTextWith(CopyRegressionTextId, GetViewName()));
    enabler.Enable(CanCopyRegression() ? 1 : 0);
}

void TavrinGraphViewBase::CmPrint() { Print(true); }

void TavrinGraphViewBase::CmPrintDirect() { Print(false); }

// Both print commands meet here: true calls the service's Print with PrintFlag, false calls its
// Preview without a flag.
void TavrinGraphViewBase::Print(bool withFlag)
{
    IUnknown* context = GetWindowContext();
    VSK::String title;
    if (const auto document = MOX::Query<IHostDocumentName>(context, IID_IHostDocumentName))
        document->GetName(title.OutParam());
    VSK::OStringStream full;
    // A document named "Run 4" and a view titled "Loops" give "Run 4: Loops". Without a document
    // name the title starts with the colon.
    full << title.CStr() << L": " << GetViewTitle().CStr();
    const auto window = MOX::Query<IHostWindowContext>(context, IID_IHostWindowContext);
    ComPtr<IMOXPrintService> service;
    // A missing window context, a failed call and a successful call that yields no service all end
    // the command silently.
    if (!window || FAILED(window->GetPrintService(service.ReleaseAndGetAddressOf())) || !service) return;
    ComPtr<IMOXPrintout> printout(new TavrinGraphViewBasePrintout(context, *this, full.Str()));
    if (withFlag)
        service->Print(printout.Get(), PrintFlag);
    else
        service->Preview(printout.Get());
}

void TavrinGraphViewBase::CmHelp() { ShowHelp(); }

void TavrinGraphViewBase::ShowHelp(const VSK::String& topic)
{
    // The host application is reached through the document, so a view without one ignores the
    // request.
    if (GetDocument() != nullptr) MOX::ShowTavrinHelp(GetDocument()->GetHostAppObject(), topic);
}

SIZE TavrinGraphViewBase::GetDlgItemTextExtent(int id)
{
    const VSK::String text = GetDlgItemString(id);
    SIZE extent{0, 0};
    OWL::TClientDC dc(GetHandle());
    // A fresh device context holds the system's default font; measuring without this selection
    // would give an extent that does not fit text drawn in the view font.
    dc.SelectObject(*ViewFont());
    GetTextExtentPoint32W(dc, text.CStr(), static_cast<int>(text.Length()), &extent);
    return extent;
}

void TavrinGraphViewBase::RegisterCopyRegressionCommand(IUnknown* binding)
{
    const auto table = MOX::Query<IMOXCommandTable>(binding, IID_IMOXCommandTable);
    if (!table) return;
    ULONG id = 0;
    // Fills in the id at run time from the same getter the event table uses.
    CopyRegressionId(&id);
    ComPtr<IMOXCommand> command;
    // The command is added only if creation succeeds and also yields an object; otherwise the menu
    // simply lacks the entry.
    if (SUCCEEDED(MOX::CreateMenuCommandWithKey(id, L"Edit|Copy PV Regression^DATA_21", {}, {}, 0, 0, {}, {}, {},
                                                command)) &&
        command)
        table->AddCommand(command.Get());
}

}  // namespace Tavrin

/*
 * Gives a view window its host side: the event table routes the host's enabler queries and one
 * command to the view's handlers, which ask the derived class for texts and the current command
 * target for the print state. The target is looked up afresh for each request, while the window
 * context and title are fetched once at construction. The size grip is painted and hit-tested from
 * one shared rectangle. A static initialiser also sets up the trace palette at load, before a view
 * exists.
 */
#include "views/view_base.h"

#include <algorithm>

#include "foundation/application_queries.h"
#include "host/command_builders.h"
#include "host/event_entry.h"
#include "host/view_context_interfaces.h"
#include "host/view_interfaces.h"
#include "platform/win32/frame_drawing.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/system_metrics.h"
#include "views/preview_step.h"
#include "views/trace_palette.h"

namespace {

constexpr ULONG CopyEnabler = 0x80170004;
constexpr ULONG PrintEnabler = 0x80170000;
constexpr ULONG ExtraEnabler = 0x80170001;
constexpr ULONG ViewCommand = 0x8001000D;
// The host's language code of Spanish.
constexpr WORD SpanishLanguage = 10;

// The trace palette is set up as the module loads.
[[maybe_unused]] const bool paletteAtLoad = (ViewBase::InitTraceColourPalette(false), true);

// The returned pointer already carries a reference, so Attach takes it over without adding one.
// The result is null when the context lacks the interface or the call fails.
ComPtr<IUnknown> WindowContextOf(IUnknown* viewContext)
{
    ComPtr<IUnknown> context;
    if (const auto view = MOX::Query<IHostViewContext>(viewContext, IID_IHostViewContext)) {
        IUnknown* made = nullptr;
        if (SUCCEEDED(view->GetWindowContext(&made))) context.Attach(made);
    }
    return context;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(ViewBase, OWL::TWindow)
EV_WM_NCHITTEST,
END_RESPONSE_TABLE;

// The three host pointers are stored without a reference and used again by later calls, so they
// must outlive the window. Only the window context is held by reference.
ViewBase::ViewBase(OWL::TWindow* parent, IDocViewClass* viewObject, IDocView2* addressObject,
                   IUnknown* viewContext, const wchar_t* title, OWL::TModule* module)
    : OWL::TWindow(parent, title, module),
      m_viewContext(viewContext),
      m_viewObject(viewObject),
      m_addressObject(addressObject),
      m_windowContext(WindowContextOf(viewContext))
{
    if (m_viewObject != nullptr) m_viewObject->GetTypeName(m_hostTitle.OutParam());
}

ViewBase::~ViewBase() = default;

MOX::MOXEventTable& ViewBase::GetEventTable()
{
    // One table serves all instances, so it holds member function pointers and nothing that
    // belongs to a single view.
    static MOX::MOXEventTable table{
        MOX::OnCommandEnable(MOX::FixedId<CopyEnabler>, &ViewBase::EnableCopy),
        MOX::OnCommandEnable(MOX::FixedId<PrintEnabler>, &ViewBase::EnablePrint),
        MOX::OnCommandEnable(MOX::FixedId<ExtraEnabler>, &ViewBase::EnableExtraCommand),
        MOX::OnCommand(MOX::FixedId<ViewCommand>, &ViewBase::ForwardViewCommand),
    };
    return table;
}

bool ViewBase::IsPrintEnabled()
{
    const auto target = MOX::Query<IHostCommandTarget>(GetCommandTarget().Get(),
                                                       IID_IHostCommandTarget);
    VARIANT_BOOL enabled = VARIANT_FALSE;
    // A missing target or a failed call counts as disabled. The comparison is with VARIANT_FALSE
    // because a true VARIANT_BOOL is -1, not 1.
    return target && SUCCEEDED(target->IsPrintEnabled(&enabled)) && enabled != VARIANT_FALSE;
}

ViewMessageAddress ViewBase::GetMessageAddress() const
{
    ViewMessageAddress address;
    // Without a view object the address stays all zero, even when an address object was given.
    if (m_viewObject == nullptr) return address;
    m_viewObject->GetMessageId(&address.viewId);
    if (m_addressObject != nullptr) {
        ULONG low = 0;
        if (SUCCEEDED(m_addressObject->GetLow(&low))) address.low = static_cast<WORD>(low);
        // The high word comes through a separate interface query. If that is refused, high stays 0
        // and the low word already read is kept. Both casts keep the lower 16 bits, so 0x12345
        // becomes 0x2345.
        if (const auto high = MOX::Query<IDocView2>(m_addressObject, IID_IDocViewAddress)) {
            ULONG value = 0;
            if (SUCCEEDED(high->GetHigh(&value))) address.high = static_cast<WORD>(value);
        }
    }
    return address;
}

ComPtr<IUnknown> ViewBase::GetCommandTarget() const
{
    ComPtr<IUnknown> target;
    const auto view = MOX::Query<IHostViewContext>(m_viewContext, IID_IHostViewContext);
    if (!view) return target;
    ComPtr<IUnknown> source;
    IUnknown* made = nullptr;
    if (FAILED(view->GetCommandTargetSource(&made))) return target;
    // The source is owned from here on, so the early returns and the end of the method release it.
    source.Attach(made);
    const auto commands =
        MOX::Query<IHostCommandTargetSource>(source.Get(), IID_IHostCommandTargetSource);
    IHostCommandTarget* current = nullptr;
    // A call that succeeds but yields null also counts as no target. Otherwise the reference
    // obtained passes to the caller.
    if (commands && SUCCEEDED(commands->GetCommandTarget(&current)) && current != nullptr)
        target.Attach(current);
    return target;
}

RECT ViewBase::GetSizeGripRect() const
{
    const RECT client = GetClientRect();
    // The larger of the two scroll bar arrow sizes makes the corner square. With 17 pixels and a
    // 600 × 400 client area it runs from (583, 383) to (600, 400).
    const int side = std::max(GetSystemMetrics(SM_CYVSCROLL), GetSystemMetrics(SM_CXHSCROLL));
    return {client.right - side, client.bottom - side, client.right, client.bottom};
}

bool ViewBase::IsFrameMaximised() const
{
    // With fewer than two windows above the view there is no frame, and the answer is false.
    const HWND parent = ::GetParent(GetHandle());
    const HWND frame = parent != nullptr ? ::GetParent(parent) : nullptr;
    return frame != nullptr && IsZoomed(frame) != FALSE;
}

void ViewBase::Paint(OWL::TDC& dc, bool erase, RECT& rect)
{
    // A maximised frame has no corner to drag, so the square is filled with the button face colour
    // in place of the grip. EvNCHitTest makes the same distinction and must stay in step.
    if (m_drawSizeGrip) {
        RECT grip = GetSizeGripRect();
        if (IsFrameMaximised())
            FillRect(dc.GetHDC(), &grip, GetSysColorBrush(COLOR_BTNFACE));
        else
            DrawFrameControl(dc.GetHDC(), &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    }
    OWL::TWindow::Paint(dc, erase, rect);
}

UINT ViewBase::EvNCHitTest(const POINT& screenPoint)
{
    if (m_sizeGripHitTest && !IsFrameMaximised()) {
        const RECT grip = GetSizeGripRect();
        // The hit test arrives in screen coordinates, but the grip rectangle is in client
        // coordinates.
        const POINT point = ScreenToClient(screenPoint);
        if (PtInRect(&grip, point) != FALSE) return HTBOTTOMRIGHT;
    }
    return static_cast<UINT>(DefaultProcessing());
}

void ViewBase::EnableCopy(IMOXCommandEnabler& enabler)
{
    MOX::SetCommandText(enabler, GetCopyCommandText());
    enabler.Enable(CanCopy() ? 1 : 0);
}

void ViewBase::EnablePrint(IMOXCommandEnabler& enabler)
{
    // In Spanish only the leading "&Print" is replaced and the rest is kept, so "&Print graph"
    // becomes "&Imprimir graph". A text that starts otherwise is shown unchanged.
    static const VSK::String english = L"&Print";
    VSK::String text = GetPrintCommandText();
    const std::wstring shown = text.CStr();
    if (VSK::ApplicationLanguage() == SpanishLanguage && shown.starts_with(english.CStr()))
        text = VSK::String(L"&Imprimir" + shown.substr(english.Length()));
    MOX::SetCommandText(enabler, text);
    enabler.Enable(IsPrintEnabled() ? 1 : 0);
}

void ViewBase::EnableExtraCommand(IMOXCommandEnabler& enabler)
{
    enabler.Enable(IsExtraCommandEnabled() ? 1 : 0);
}

// Without a command target the command is dropped silently.
void ViewBase::ForwardViewCommand()
{
    if (const auto target = MOX::Query<IHostCommandTarget>(GetCommandTarget().Get(),
                                                           IID_IHostCommandTarget))
        target->OnCommand8001000D();
}

void ViewBase::InitTraceColourPalette(bool wide) { Tavrin::SetUpTracePalette(wide); }

bool ViewBase::IsApplicationVisible() { return VSK::IsApplicationVisible(); }

void ViewBase::GetPreviewStep(Tavrin::PreviewDataSource& source, double* step)
{
    if (step == nullptr) return;
    LONGLONG first = 0, end = 0, wholeFirst = 0, wholeEnd = 0;
    const bool selection = source.GetSelection(&first, &end);
    source.GetWholeRange(&wholeFirst, &wholeEnd);
    // A selection that covers the whole range counts as none. With a whole range of 0 to 1000,
    // selecting 200 to 700 gives the decimation step for 500, while selecting 0 to 1000 falls
    // through to the source's own step.
    if (selection && (first != wholeFirst || end != wholeEnd)) {
        *step = Tavrin::DecimationStep(end - first);
        return;
    }
    // A source without a step of its own gives 1.0, whatever it may have written to `own`.
    double own = 1.0;
    *step = source.GetStep(&own) ? own : 1.0;
}

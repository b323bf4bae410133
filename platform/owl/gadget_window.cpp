/*
 * Runs a window that owns its gadgets and stands between them and Windows. Inserting, removing or
 * resizing leads to LayoutSession, which gives each visible gadget its bounds; painting and mouse
 * hits then rely on those bounds. Mouse messages go to the gadget under the pointer, except that
 * moves and button releases go to the gadget holding the capture while there is one. Gadgets are
 * told of their creation and laid out only once the window has a handle.
 */
#include "platform/owl/gadget_window.h"

#include <algorithm>

#include "platform/win32/input.h"
#include "platform/win32/system_colors.h"

namespace OWL {

// One value for the whole program, shared by all gadget windows.
UINT TGadgetWindow::FlatStyle = 0;

// clang-format off
DEFINE_RESPONSE_TABLE1(TGadgetWindow, TWindow)
EV_WM_SIZE,
EV_WM_MOUSEMOVE,
EV_WM_LBUTTONDOWN,
EV_WM_LBUTTONUP,
EV_WM_LBUTTONDBLCLK,
EV_WM_RBUTTONDOWN,
EV_WM_RBUTTONUP,
EV_WM_MOUSELEAVE,
EV_WM_SYSCOLORCHANGE,
END_RESPONSE_TABLE;
// clang-format on

TGadgetWindow::TGadgetWindow(TWindow* parent, TTileDirection direction, TFont* font,
                             TModule* module)
    : TWindow(parent, nullptr, module),
      m_direction(direction),
      m_font(font != nullptr ? font : new TGadgetWindowFont)
{
    // Without a parent the window must be a popup, as a child window cannot exist alone.
    // WS_CLIPCHILDREN keeps the background fill in Paint off any child windows.
    Attr.Style = (parent != nullptr ? WS_CHILD : WS_POPUP) | WS_VISIBLE | WS_CLIPCHILDREN;
}

TGadgetWindow::~TGadgetWindow()
{
    // The gadgets are deleted after this body, with m_gadgets. Clearing the back pointer first
    // means a gadget that calls Invalidate while being destroyed finds no window and does nothing.
    for (const auto& gadget : m_gadgets) gadget->Window = nullptr;
}

void TGadgetWindow::Insert(TGadget& gadget, TGadget* before)
{
    // No held pointer is null, so a null `before` finds the end and the gadget is appended; so
    // does a `before` that is not in this window.
    const auto at = std::find_if(m_gadgets.begin(), m_gadgets.end(),
                                 [before](const auto& held) { return held.get() == before; });
    m_gadgets.insert(at, std::unique_ptr<TGadget>(&gadget));
    gadget.Window = this;
    // Before the window has a handle this is left to SetupWindow, which does both steps for all
    // the gadgets inserted so far.
    if (GetHandle() != nullptr) {
        gadget.Created();
        LayoutSession();
    }
}

TGadget* TGadgetWindow::Remove(TGadget& gadget)
{
    const auto at = std::find_if(m_gadgets.begin(), m_gadgets.end(),
                                 [&gadget](const auto& held) { return held.get() == &gadget; });
    if (at == m_gadgets.end()) return nullptr;
    // Ownership is let go before the erase, which would otherwise delete the gadget about to be
    // handed back to the caller.
    at->release();
    m_gadgets.erase(at);
    // Both raw pointers must forget the gadget, or later mouse messages would reach one the window
    // no longer owns.
    if (m_capture == &gadget) m_capture = nullptr;
    if (m_atMouse == &gadget) m_atMouse = nullptr;
    // Must come before Window is cleared, since Invalidate reaches the handle through it.
    gadget.Invalidate();
    gadget.Window = nullptr;
    if (GetHandle() != nullptr) LayoutSession();
    return &gadget;
}

TGadget* TGadgetWindow::NextGadget(const TGadget& gadget) const
{
    // Written as i + 1 < size so that an empty list does not wrap the unsigned count; the last
    // gadget falls through to null.
    for (std::size_t i = 0; i + 1 < m_gadgets.size(); ++i)
        if (m_gadgets[i].get() == &gadget) return m_gadgets[i + 1].get();
    return nullptr;
}

TGadget* TGadgetWindow::GadgetWithId(int id) const
{
    for (const auto& gadget : m_gadgets)
        if (gadget->GetId() == id) return gadget.get();
    return nullptr;
}

TGadget* TGadgetWindow::GadgetFromPoint(const POINT& point) const
{
    // Hidden gadgets keep their old bounds but are passed over; where bounds overlap, the earlier
    // gadget wins.
    for (const auto& gadget : m_gadgets)
        if (gadget->IsVisible() && gadget->PtIn(point)) return gadget.get();
    return nullptr;
}

void TGadgetWindow::GadgetSetCapture(TGadget& gadget)
{
    m_capture = &gadget;
    SetCapture();
}

void TGadgetWindow::GadgetReleaseCapture(TGadget& gadget)
{
    // A gadget that does not hold the capture cannot end another's.
    if (m_capture != &gadget) return;
    m_capture = nullptr;
    // The global GetCapture gives the window holding the mouse, unlike the member of that name,
    // which gives a gadget. The mouse is released only if this window still has it.
    if (::GetCapture() == GetHandle()) ReleaseCapture();
}

void TGadgetWindow::LayoutSession()
{
    if (GetHandle() == nullptr) return;
    const RECT client = GetClientRect();
    const bool across = m_direction == Horizontal;
    // In a row, the gadgets wide as possible share the width the others leave.
    int room = client.right;
    // The first pass counts the gadgets wide as possible and takes the desired widths of the
    // others from the room. A client width of 300 with two fixed gadgets of 40 and 60 leaves 200.
    int wide = 0;
    for (const auto& gadget : m_gadgets) {
        if (!gadget->IsVisible()) continue;
        if (gadget->WideAsPossible) {
            ++wide;
            continue;
        }
        SIZE size{};
        gadget->GetDesiredSize(size);
        room -= size.cx;
    }
    int at = 0;
    for (const auto& gadget : m_gadgets) {
        if (!gadget->IsVisible()) continue;
        SIZE size{};
        gadget->GetDesiredSize(size);
        // With 200 left and two such gadgets each gets 100, or more if it wants more. The division
        // drops any remainder, and a negative room counts as 0. `wide` is at least 1 here, because
        // the first pass counted this gadget.
        if (across && gadget->WideAsPossible) size.cx = std::max(std::max(room, 0) / wide, size.cx);
        // Across the tiling direction each gadget fills the whole client area, whatever size it
        // asked for.
        const RECT bounds = across ? RECT{at, 0, at + size.cx, client.bottom}
                                   : RECT{0, at, client.right, at + size.cy};
        gadget->SetBounds(bounds);
        at += across ? size.cx : size.cy;
    }
    // Repaints the whole window, so space that no gadget covers any more is cleared too.
    Invalidate();
}

void TGadgetWindow::GetDesiredSize(SIZE& size)
{
    // Sums along the tiling direction and takes the largest across it: gadgets of 40 by 20 and 60
    // by 24 make 100 by 24 in a row and 60 by 44 in a column.
    size = {0, 0};
    for (const auto& gadget : m_gadgets) {
        if (!gadget->IsVisible()) continue;
        SIZE wanted{};
        gadget->GetDesiredSize(wanted);
        if (m_direction == Horizontal) {
            size.cx += wanted.cx;
            size.cy = std::max(size.cy, wanted.cy);
        } else {
            size.cy += wanted.cy;
            size.cx = std::max(size.cx, wanted.cx);
        }
    }
}

bool TGadgetWindow::IdleAction(long)
{
    for (const auto& gadget : m_gadgets) gadget->CommandEnable();
    return false;
}

void TGadgetWindow::SetupWindow()
{
    // The base goes first; the gadgets inserted earlier then hear that the window exists, before
    // they are asked for their sizes in the layout.
    TWindow::SetupWindow();
    for (const auto& gadget : m_gadgets) gadget->Created();
    LayoutSession();
}

void TGadgetWindow::Paint(TDC& dc, bool, RECT& rect)
{
    FillRect(dc, &rect, GetSysColorBrush(COLOR_3DFACE));
    // Gadgets draw their text with whatever font is selected, so the window's font goes in before
    // them and the former one is put back after.
    const HGDIOBJ previous = SelectObject(dc, m_font->GetHandle());
    for (const auto& gadget : m_gadgets) {
        // Gadgets wholly outside the area being repainted are skipped.
        RECT overlap;
        if (gadget->IsVisible() && IntersectRect(&overlap, &gadget->GetBounds(), &rect) != FALSE)
            gadget->Paint(dc);
    }
    SelectObject(dc, previous);
}

void TGadgetWindow::EvSize(UINT sizeType, const SIZE& size)
{
    TWindow::EvSize(sizeType, size);
    // The room for gadgets wide as possible depends on the client width, so each change of size
    // lays them out again.
    LayoutSession();
}

void TGadgetWindow::EvMouseMove(UINT modifiers, const POINT& point)
{
    // Windows sends one leave message per request and then stops tracking, so the request is made
    // again on the first move after each leave.
    if (!m_tracking) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, GetHandle(), 0};
        m_tracking = TrackMouseEvent(&track) != FALSE;
    }
    TGadget* under = GadgetFromPoint(point);
    // While a gadget holds the capture, enter and leave are held back; the first move after the
    // release catches up. The old gadget hears of the leave before the new one hears of the enter.
    if (under != m_atMouse && m_capture == nullptr) {
        if (m_atMouse != nullptr) m_atMouse->MouseLeave(modifiers, point);
        m_atMouse = under;
        if (m_atMouse != nullptr) m_atMouse->MouseEnter(modifiers, point);
    }
    // m_capture is read afresh, as the enter or leave handlers above may have changed it.
    if (m_capture != nullptr)
        m_capture->MouseMove(modifiers, point);
    else if (m_atMouse != nullptr)
        m_atMouse->MouseMove(modifiers, point);
}

void TGadgetWindow::EvLButtonDown(UINT modifiers, const POINT& point)
{
    TGadget* under = GadgetFromPoint(point);
    if (under != nullptr && under->GetEnabled()) under->LButtonDown(modifiers, point);
}

void TGadgetWindow::EvLButtonUp(UINT modifiers, const POINT& point)
{
    // The enabled flag is not tested here, unlike on the press, so a gadget disabled while pressed
    // still gets its release.
    TGadget* target = m_capture != nullptr ? m_capture : GadgetFromPoint(point);
    if (target != nullptr) target->LButtonUp(modifiers, point);
}

void TGadgetWindow::EvLButtonDblClk(UINT modifiers, const POINT& point)
{
    // Windows sends a double click in place of the second press; passing it on as a press keeps
    // fast clicking from losing every other one.
    EvLButtonDown(modifiers, point);
}

void TGadgetWindow::EvRButtonDown(UINT modifiers, const POINT& point)
{
    TGadget* under = GadgetFromPoint(point);
    if (under != nullptr && under->GetEnabled()) under->RButtonDown(modifiers, point);
}

void TGadgetWindow::EvRButtonUp(UINT modifiers, const POINT& point)
{
    TGadget* target = m_capture != nullptr ? m_capture : GadgetFromPoint(point);
    if (target != nullptr) target->RButtonUp(modifiers, point);
}

void TGadgetWindow::EvMouseLeave()
{
    m_tracking = false;
    if (m_atMouse != nullptr && m_capture == nullptr) {
        // The leave message carries no position, so the gadget gets a point outside the client
        // area.
        m_atMouse->MouseLeave(0, {-1, -1});
        m_atMouse = nullptr;
    }
}

void TGadgetWindow::EvSysColorChange()
{
    for (const auto& gadget : m_gadgets) gadget->SysColorChange();
    Invalidate();
}

}  // namespace OWL

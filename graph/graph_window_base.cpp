/*
 * Paints a graph through an off-screen bitmap and gives derived windows hooks for layout, drawing
 * and the mouse leaving. A paint message runs from EvPaint to PaintTo, which has PaintGraph draw
 * into the bitmap and then copies the result to the window. A size change goes through EvSize to
 * LayoutGraph, whose base version invalidates the window and so brings on the next paint.
 */
#include "graph/graph_window_base.h"

#include "platform/win32/gdi.h"
#include "platform/win32/input.h"
#include "platform/win32/painting.h"

namespace MGraph1 {

// clang-format off
DEFINE_RESPONSE_TABLE1(GraphWindowBase, OWL::TWindow)
EV_WM_RBUTTONDOWN,
EV_WM_LBUTTONUP,
EV_WM_LBUTTONDOWN,
EV_WM_PAINT,
EV_WM_MOUSEMOVE,
EV_WM_SIZE,
EV_WM_ERASEBKGND,
EV_WM_CHAR,
EV_WM_GETDLGCODE,
EV_WM_MOUSELEAVE,
END_RESPONSE_TABLE;
// clang-format on

GraphWindowBase::GraphWindowBase(OWL::TWindow* parent, const wchar_t* title, OWL::TModule* module)
    : OWL::TWindow(parent, title, module)
{
    Attr.Style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
}

GraphWindowBase::~GraphWindowBase()
{
    if (m_bitmap != nullptr) DeleteObject(m_bitmap);
}

void GraphWindowBase::LayoutGraph(const RECT&, bool erase)
{
    if (erase && GetHandle() != nullptr) Invalidate(true);
}

void GraphWindowBase::PaintGraph(HDC dc, bool, const RECT& rect)
{
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
}

void GraphWindowBase::TrackMouseLeave()
{
    if (m_tracking) return;
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetHandle(), HOVER_DEFAULT};
    // A request that failed leaves the flag clear, so the next mouse move asks again.
    m_tracking = TrackMouseEvent(&track) != FALSE;
}

void GraphWindowBase::EvRButtonDown(UINT, const POINT& point)
{
    if (!m_contextMenu) return;
    const POINT screen = ClientToScreen(point);
    m_menu.Show(GetHandle(), screen.x, screen.y);
}

void GraphWindowBase::EvLButtonDown(UINT, const POINT&) { DefaultProcessing(); }

void GraphWindowBase::EvLButtonUp(UINT, const POINT&) { DefaultProcessing(); }

void GraphWindowBase::EvChar(UINT, UINT, UINT) { DefaultProcessing(); }

UINT GraphWindowBase::EvGetDlgCode(const MSG*) { return static_cast<UINT>(DefaultProcessing()); }

void GraphWindowBase::EvMouseMove(UINT, const POINT&) { TrackMouseLeave(); }

void GraphWindowBase::EvMouseLeave()
{
    // Windows drops the request once it has sent the leave message; with the flag cleared, the
    // next move asks anew.
    m_tracking = false;
    OnGraphMouseLeave();
}

void GraphWindowBase::EvSize(UINT sizeType, const SIZE& size)
{
    OWL::TWindow::EvSize(sizeType, size);
    // A minimised window reports a size of 0 by 0, which leaves nothing to lay out.
    if (size.cx != 0 && size.cy != 0) LayoutGraph(GetClientRect(), true);
}

// Reports the erasing as done, because PaintTo covers the whole client area; erasing first would
// flicker.
bool GraphWindowBase::EvEraseBkgnd(HDC) { return true; }

void GraphWindowBase::EvPaint()
{
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(GetHandle(), &paint);
    PaintTo(dc);
    EndPaint(GetHandle(), &paint);
}

void GraphWindowBase::PaintTo(HDC dc)
{
    const RECT client = GetClientRect();
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // The bitmap is kept from paint to paint until the client size changes: going from 300 by 200
    // to 400 by 200 deletes it and makes another below.
    if (m_bitmap != nullptr && (m_bitmapSize.cx != width || m_bitmapSize.cy != height)) {
        DeleteObject(m_bitmap);
        m_bitmap = nullptr;
    }
    if (m_bitmap == nullptr) {
        const HDC screen = GetDC(nullptr);
        m_bitmap = CreateBitmap(width, height, static_cast<UINT>(GetDeviceCaps(screen, PLANES)),
                                static_cast<UINT>(GetDeviceCaps(screen, BITSPIXEL)), nullptr);
        ReleaseDC(nullptr, screen);
        m_bitmapSize = {width, height};
    }
    const HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ previous = SelectObject(memory, m_bitmap);
    FillRect(memory, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The graph's own back buffer starts blank, so the scene is always drawn on white.
    PaintGraph(memory, true, client);
    BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    // The bitmap has to leave the context here, as GDI will not delete one that is still selected.
    SelectObject(memory, previous);
    DeleteDC(memory);
}

}  // namespace MGraph1

/*
 * Paints a bitmap over a button-face background, with the bitmap's top-left pixel as the
 * transparent colour. For BitmapSize, SetupWindow fits the window to the bitmap and stores the
 * source and destination that Paint later uses; for other placements Paint works them out afresh
 * from the client area.
 */
#include "controls/bitmap_window.h"

#include "platform/win32/msimg32.h"
#include "platform/win32/system_colors.h"

namespace VSKControls {

// clang-format off
DEFINE_RESPONSE_TABLE1(BitmapWindow, OWL::TStatic)
EV_WM_PAINT,
END_RESPONSE_TABLE;
// clang-format on

BitmapWindow::BitmapWindow(OWL::TWindow* parent, OWL::TBitmap* bitmap)
    : OWL::TStatic(parent, ControlId), m_bitmap(bitmap)
{
}

void BitmapWindow::SetupWindow()
{
    OWL::TStatic::SetupWindow();
    ModifyStyle(0, SS_NOTIFY);
    if (m_placement != BitmapSize || m_bitmap == nullptr) return;
    SetWindowPos(nullptr, 0, 0, m_bitmap->Width(), m_bitmap->Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_source = {0, 0};
    const RECT client = GetClientRect();
    m_destination = {0, 0, client.right, client.bottom};
}

// Bypasses TStatic's handler for TWindow's, which prepares the device context and calls Paint.
void BitmapWindow::EvPaint() { OWL::TWindow::EvPaint(); }

void BitmapWindow::Paint(OWL::TDC& dc, bool, RECT&)
{
    const RECT client = GetClientRect();
    FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    if (m_bitmap == nullptr) return;
    const int width = m_bitmap->Width();
    const int height = m_bitmap->Height();
    POINT source = m_source;
    RECT destination = m_destination;
    if (m_placement != BitmapSize) {
        source = {0, 0};
        destination = {0, 0, width, height};
        // A bitmap that fits moves by the difference; one that does not is cropped by it.
        const auto place = [](LONG room, LONG size, LONG share, LONG& offset, LONG& start,
                              LONG& end) {
            // Centring 40 in a room of 100 gives 30, so the bitmap spans 30 to 70. A size of 140
            // gives -20: drawing starts 20 into the bitmap and fills the 100.
            const LONG difference = (room - size) / share;
            if (difference >= 0) {
                start += difference;
                end += difference;
            } else {
                offset = -difference;
                end = start + room;
            }
        };
        if (m_placement == Bottom)
            place(client.bottom, height, 1, source.y, destination.top, destination.bottom);
        if (m_placement == Centre) {
            place(client.bottom, height, 2, source.y, destination.top, destination.bottom);
            place(client.right, width, 2, source.x, destination.left, destination.right);
        }
    }
    const HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ previous = SelectObject(memory, m_bitmap->GetHandle());
    const COLORREF transparent = GetPixel(memory, 0, 0);
    // One width and height serve both source and destination, so nothing is stretched.
    const int w = destination.right - destination.left;
    const int h = destination.bottom - destination.top;
    // If the transparent copy fails, the bitmap is drawn opaque.
    if (TransparentBlt(dc, destination.left, destination.top, w, h, memory, source.x, source.y, w,
                       h, transparent) == FALSE)
        BitBlt(dc, destination.left, destination.top, w, h, memory, source.x, source.y, SRCCOPY);
    // The bitmap must be out of the memory context before that is deleted.
    SelectObject(memory, previous);
    DeleteDC(memory);
}

}  // namespace VSKControls

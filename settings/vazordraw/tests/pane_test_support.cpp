/*
 * Gives tests real pixels to look at without a window. A Canvas keeps a white bitmap selected in a
 * memory DC for its whole life, and a FillDrawer paints its band there while noting how it was
 * called.
 */
#include "settings/vazordraw/tests/pane_test_support.h"

namespace vazordraw_test {

Canvas::Canvas(int width, int height)
{
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down, so that row 0 is the top one.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_dc = CreateCompatibleDC(nullptr);
    m_previous = SelectObject(m_dc, m_bitmap);
    const RECT all{0, 0, width, height};
    FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

Canvas::~Canvas()
{
    // The old bitmap goes back first, because GDI does not delete a bitmap that is still selected
    // in a DC.
    SelectObject(m_dc, m_previous);
    DeleteDC(m_dc);
    DeleteObject(m_bitmap);
}

FillDrawer::FillDrawer(ULONG kindWord, COLORREF colour, int top, int bottom, int* destroyed,
                       ULONG requirement)
    : DrawerBase(kindWord, VazorDraw::RecordDrawFlags, {2, VazorDraw::HostChannelKind}),
      m_colour(colour),
      m_top(top),
      m_bottom(bottom),
      m_destroyed(destroyed),
      m_requirement(requirement)
{
}

FillDrawer::~FillDrawer()
{
    if (m_destroyed != nullptr) ++*m_destroyed;
}

HRESULT FillDrawer::GetRequirements(ULONG* mode, LONG* left, LONG* right, HDC)
{
    *mode = m_requirement;
    *left = *right = 0;
    return S_OK;
}

HRESULT FillDrawer::Invalidate(ULONG mask)
{
    invalidated.push_back(mask);
    return S_OK;
}

HRESULT FillDrawer::Draw(HDC dc, LONGLONG, LONGLONG, LONGLONG first, LONG,
                         const VazorDraw::VazorRecordPiece*, ULONG, const RECT* update)
{
    ++draws;
    lastFirst = first;
    const HBRUSH brush = CreateSolidBrush(m_colour);
    const RECT band{update->left, m_top, update->right, m_bottom};
    FillRect(dc, &band, brush);
    DeleteObject(brush);
    return S_OK;
}

// The copy takes over the counters and the destruction pointer, so its end is counted in the same
// integer.
VazorDraw::DrawerBase* FillDrawer::MakeCopy(ULONG) const { return new FillDrawer(*this); }

}  // namespace vazordraw_test

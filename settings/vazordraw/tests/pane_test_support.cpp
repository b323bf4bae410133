#include "settings/vazordraw/tests/pane_test_support.h"

namespace vazordraw_test {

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

VazorDraw::DrawerBase* FillDrawer::MakeCopy(ULONG) const { return new FillDrawer(*this); }

}  // namespace vazordraw_test

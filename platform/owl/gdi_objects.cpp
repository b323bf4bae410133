/*
 * Wraps pens, brushes, bitmaps and regions in objects that tie each GDI handle to a lifetime. Each
 * constructor makes or receives a handle and passes it to the shared base, which throws on null
 * and otherwise deletes the handle at destruction if it is owned. The other methods can therefore
 * use the handle without testing it.
 */
#include "platform/owl/gdi_objects.h"

#include <string>

#include "platform/win32/icons.h"
#include "platform/win32/painting.h"

namespace OWL {

TGdiObject::TGdiObject(HGDIOBJ handle, bool owned, const char* what)
    : m_handle(handle), m_owned(owned)
{
    // The check also covers wrapped handles: a null one throws even when it is not to be deleted.
    // `what` only completes the message.
    if (m_handle == nullptr) throw TXOwl(std::string("cannot make the ") + what);
}

TGdiObject::~TGdiObject()
{
    // An owned object must no longer be selected into a device context when it gets here. Handles
    // wrapped without autoDelete stay with their owner.
    if (m_owned) DeleteObject(m_handle);
}

TPen::TPen(TColor color, int width, int style)
    : TGdiObject(CreatePen(style, width, color.GetValue()), true, "pen")
{
}

namespace {

HPEN extended_pen(DWORD style, DWORD width, TColor color)
{
    // No dash array is passed, so PS_USERSTYLE cannot be used. A cosmetic pen must have a width of
    // 1, or the call fails and the constructor throws.
    const LOGBRUSH brush{BS_SOLID, color.GetValue(), 0};
    return ExtCreatePen(style, width, &brush, 0, nullptr);
}

}  // namespace

TPen::TPen(DWORD style, DWORD width, TColor color)
    : TGdiObject(extended_pen(style, width, color), true, "pen")
{
}

TPen::TPen(HPEN pen, bool autoDelete) : TGdiObject(pen, autoDelete, "pen") {}

TBrush::TBrush(TColor color) : TGdiObject(CreateSolidBrush(color.GetValue()), true, "brush") {}

TBrush::TBrush(TColor color, int hatchStyle)
    : TGdiObject(CreateHatchBrush(hatchStyle, color.GetValue()), true, "brush")
{
}

TBrush::TBrush(HBRUSH brush, bool autoDelete) : TGdiObject(brush, autoDelete, "brush") {}

TBitmap::TBitmap(HINSTANCE instance, LPCWSTR resource)
    : TGdiObject(LoadBitmapW(instance, resource), true, "bitmap")
{
}

namespace {

HBITMAP compatible_bitmap(HDC dc, int width, int height)
{
    if (dc != nullptr) return CreateCompatibleBitmap(dc, width, height);
    // The screen serves as the model because a new memory context holds a monochrome bitmap, and a
    // bitmap compatible with that would be monochrome too.
    const HDC screen = GetDC(nullptr);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

}  // namespace

TBitmap::TBitmap(HDC dc, int width, int height)
    : TGdiObject(compatible_bitmap(dc, width, height), true, "bitmap")
{
}

TBitmap::TBitmap(HBITMAP bitmap, bool autoDelete) : TGdiObject(bitmap, autoDelete, "bitmap") {}

int TBitmap::Width() const
{
    // The size is asked of GDI at each call and not stored; the zeroed structure makes the answer
    // 0 if the query fails.
    BITMAP info{};
    GetObjectW(m_handle, sizeof info, &info);
    return info.bmWidth;
}

int TBitmap::Height() const
{
    BITMAP info{};
    GetObjectW(m_handle, sizeof info, &info);
    return info.bmHeight;
}

// An empty region still has a real handle, so SetRect and Combine can work on it.
TRegion::TRegion() : TGdiObject(CreateRectRgn(0, 0, 0, 0), true, "region") {}

TRegion::TRegion(const RECT& rect) : TGdiObject(CreateRectRgnIndirect(&rect), true, "region") {}

TRegion::TRegion(HRGN region, bool autoDelete) : TGdiObject(region, autoDelete, "region") {}

void TRegion::SetRect(const RECT& rect)
{
    // Changes the region in place, so the handle stays the same. The right and bottom edges lie
    // outside: 0, 0, 10, 10 contains 9, 9 but not 10, 10.
    SetRectRgn(GetHandle(), rect.left, rect.top, rect.right, rect.bottom);
}

bool TRegion::Contains(POINT point) const
{
    return PtInRegion(GetHandle(), point.x, point.y) != FALSE;
}

RECT TRegion::GetRgnBox() const
{
    RECT box{};
    ::GetRgnBox(GetHandle(), &box);
    return box;
}

void TRegion::Combine(const TRegion& other, int mode)
{
    // The region is both the first source and the target. Order matters for RGN_DIFF, which leaves
    // this region less `other`.
    CombineRgn(GetHandle(), GetHandle(), other.GetHandle(), mode);
}

}  // namespace OWL

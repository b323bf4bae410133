#pragma once

// The class library's drawing objects: each owns its GDI handle (or wraps one it does not own)
// and deletes it with itself. One that cannot be made throws TXOwl.

#include "platform/owl/color.h"
#include "platform/owl/module.h"
#include "platform/win32/gdi.h"

namespace OWL {

// What the four objects share: the handle and whether it is theirs to delete.
class TGdiObject {
public:
    TGdiObject(const TGdiObject&) = delete;
    TGdiObject& operator=(const TGdiObject&) = delete;
    virtual ~TGdiObject();

    HGDIOBJ GetObjectHandle() const { return m_handle; }

protected:
    TGdiObject(HGDIOBJ handle, bool owned, const char* what);
    HGDIOBJ m_handle;

private:
    bool m_owned;
};

class TPen : public TGdiObject {
public:
    TPen(TColor color, int width = 1, int style = PS_SOLID);
    // An extended pen (ExtCreatePen) of `style` with a solid brush of `color`.
    TPen(DWORD style, DWORD width, TColor color);
    TPen(HPEN pen, bool autoDelete);
    HPEN GetHandle() const { return static_cast<HPEN>(m_handle); }
    operator HPEN() const { return GetHandle(); }
};

class TBrush : public TGdiObject {
public:
    explicit TBrush(TColor color);
    TBrush(TColor color, int hatchStyle);
    TBrush(HBRUSH brush, bool autoDelete);
    HBRUSH GetHandle() const { return static_cast<HBRUSH>(m_handle); }
    operator HBRUSH() const { return GetHandle(); }
};

class TBitmap : public TGdiObject {
public:
    // A bitmap resource of the module.
    TBitmap(HINSTANCE instance, LPCWSTR resource);
    // A bitmap compatible with `dc` (the screen when none).
    TBitmap(HDC dc, int width, int height);
    TBitmap(HBITMAP bitmap, bool autoDelete);
    HBITMAP GetHandle() const { return static_cast<HBITMAP>(m_handle); }
    operator HBITMAP() const { return GetHandle(); }
    int Width() const;
    int Height() const;
};

class TRegion : public TGdiObject {
public:
    TRegion();  // empty
    explicit TRegion(const RECT& rect);
    TRegion(HRGN region, bool autoDelete);
    HRGN GetHandle() const { return static_cast<HRGN>(m_handle); }
    operator HRGN() const { return GetHandle(); }
    void SetRect(const RECT& rect);
    bool Contains(POINT point) const;
    RECT GetRgnBox() const;
    // Combines `other` into this region (RGN_OR, RGN_AND, RGN_DIFF, ...).
    void Combine(const TRegion& other, int mode);
};

}  // namespace OWL

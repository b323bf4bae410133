#pragma once

// PNG images kept as resources of type "PNG", turned into GDI+ bitmaps.

#include <memory>

#include "platform/win32/gdiplus.h"

class TGdiPlusBitmapResource {
public:
    TGdiPlusBitmapResource() = default;
    virtual ~TGdiPlusBitmapResource();
    TGdiPlusBitmapResource(const TGdiPlusBitmapResource&) = delete;
    TGdiPlusBitmapResource& operator=(const TGdiPlusBitmapResource&) = delete;

    // Replaces what is held by the bitmap of resource (name, type) of `module`; false, holding
    // nothing, when the resource or its image cannot be had. The bitmap reads the copy of the
    // resource's bytes that this object keeps while it holds it.
    bool Load(LPCWSTR name, LPCWSTR type, HMODULE module);
    Gdiplus::Bitmap* GetBitmap() const { return m_bitmap.get(); }

private:
    void Empty();

    std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
    HGLOBAL m_buffer = nullptr;
};

// A bitmap of the PNG resource `name` of `module` that no longer depends on the resource's
// memory (32-bit premultiplied); null when it cannot be loaded.
std::unique_ptr<Gdiplus::Bitmap> LoadPngResourceCopy(HMODULE module, LPCWSTR name);
// The same for the module's own PNG resource `id`.
std::unique_ptr<Gdiplus::Bitmap> LoadPngResourceCopy(int id);

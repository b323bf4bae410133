#include "controls/gdiplus_bitmap_resource.h"

#include <cstring>

#include "foundation/module_instance.h"
#include "platform/com/memory_stream.h"
#include "platform/win32/global_memory.h"
#include "platform/win32/resource.h"

TGdiPlusBitmapResource::~TGdiPlusBitmapResource() { Empty(); }

void TGdiPlusBitmapResource::Empty()
{
    m_bitmap.reset();
    if (m_buffer != nullptr) {
        GlobalUnlock(m_buffer);
        GlobalFree(m_buffer);
        m_buffer = nullptr;
    }
}

bool TGdiPlusBitmapResource::Load(LPCWSTR name, LPCWSTR type, HMODULE module)
{
    Empty();
    const HRSRC resource = FindResourceW(module, name, type);
    if (resource == nullptr) return false;
    const DWORD size = SizeofResource(module, resource);
    if (size == 0) return false;
    const void* bytes = LockResource(LoadResource(module, resource));
    if (bytes == nullptr) return false;

    m_buffer = GlobalAlloc(GMEM_MOVEABLE, size);
    if (m_buffer == nullptr) return false;
    void* copy = GlobalLock(m_buffer);
    if (copy == nullptr) {
        GlobalFree(m_buffer);
        m_buffer = nullptr;
        return false;
    }
    std::memcpy(copy, bytes, size);
    IStream* stream = nullptr;
    if (CreateStreamOnHGlobal(m_buffer, FALSE, &stream) == S_OK) {
        m_bitmap = std::make_unique<Gdiplus::Bitmap>(stream);
        stream->Release();
        if (m_bitmap->GetLastStatus() == Gdiplus::Ok) return true;
    }
    Empty();
    return false;
}

std::unique_ptr<Gdiplus::Bitmap> LoadPngResourceCopy(HMODULE module, LPCWSTR name)
{
    TGdiPlusBitmapResource resource;
    if (!resource.Load(name, L"PNG", module)) return nullptr;
    Gdiplus::Bitmap* loaded = resource.GetBitmap();
    const auto width = static_cast<INT>(loaded->GetWidth());
    const auto height = static_cast<INT>(loaded->GetHeight());
    auto copy = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppPARGB);
    if (copy->GetLastStatus() != Gdiplus::Ok) return nullptr;
    Gdiplus::Graphics graphics(copy.get());
    if (graphics.DrawImage(loaded, 0, 0, width, height) != Gdiplus::Ok) return nullptr;
    return copy;
}

std::unique_ptr<Gdiplus::Bitmap> LoadPngResourceCopy(int id)
{
    return LoadPngResourceCopy(VSK::ModuleInstance(), MAKEINTRESOURCEW(static_cast<WORD>(id)));
}

#include "foundation/screen_bitmap_dc.h"

#include "foundation/xvsk.h"
#include "platform/com/hresult.h"
#include "platform/win32/last_error.h"
#include "platform/win32/painting.h"

ScreenBitMapDC::ScreenBitMapDC(int width, int height)
{
    if (width < 1 || height < 1) return;
    const HDC screen = GetDC(nullptr);
    m_bitmap = CreateCompatibleBitmap(screen, width, height);
    const DWORD error = GetLastError();
    ReleaseDC(nullptr, screen);
    if (m_bitmap == nullptr)
        throw XVSK(VSK::String(L"ScreenBitMapDC:: ctor fail"), HRESULT_FROM_WIN32(error));
    SelectObject(m_bitmap);
}

ScreenBitMapDC::~ScreenBitMapDC()
{
    SetViewportOrg({0, 0});
    SetWindowOrg({0, 0});
    RestoreBitmap();
    if (m_bitmap != nullptr) DeleteObject(m_bitmap);
}

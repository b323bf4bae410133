#include "platform/owl/dc.h"

#include "platform/owl/font.h"
#include "platform/owl/module.h"

namespace OWL {

TDC::~TDC() { RestoreObjects(); }

void TDC::SelectObject(const TFont& font)
{
    const HGDIOBJ previous = ::SelectObject(m_dc, font.GetHandle());
    if (m_originalFont == nullptr) m_originalFont = previous;
}

void TDC::SelectObject(HBITMAP bitmap)
{
    const HGDIOBJ previous = ::SelectObject(m_dc, bitmap);
    if (m_originalBitmap == nullptr) m_originalBitmap = previous;
}

void TDC::RestoreFont()
{
    if (m_originalFont != nullptr) ::SelectObject(m_dc, m_originalFont);
    m_originalFont = nullptr;
}

void TDC::RestoreBitmap()
{
    if (m_originalBitmap != nullptr) ::SelectObject(m_dc, m_originalBitmap);
    m_originalBitmap = nullptr;
}

void TDC::RestoreObjects()
{
    RestoreFont();
    RestoreBitmap();
}

POINT TDC::SetViewportOrg(POINT origin)
{
    POINT previous{};
    SetViewportOrgEx(m_dc, origin.x, origin.y, &previous);
    return previous;
}

POINT TDC::SetWindowOrg(POINT origin)
{
    POINT previous{};
    SetWindowOrgEx(m_dc, origin.x, origin.y, &previous);
    return previous;
}

TPaintDC::TPaintDC(HWND window) : m_window(window) { m_dc = BeginPaint(window, &Ps); }

TPaintDC::~TPaintDC()
{
    RestoreObjects();
    EndPaint(m_window, &Ps);
}

TClientDC::TClientDC(HWND window) : m_window(window) { m_dc = GetDC(window); }

TClientDC::~TClientDC()
{
    RestoreObjects();
    ReleaseDC(m_window, m_dc);
}

TWindowDC::TWindowDC(HWND window) : m_window(window) { m_dc = GetWindowDC(window); }

TWindowDC::~TWindowDC()
{
    RestoreObjects();
    ReleaseDC(m_window, m_dc);
}

TPrintPreviewDC::TPrintPreviewDC(TDC& screen, TDC& printer, const RECT& client)
    : TDC(screen.GetHDC()), m_printer(printer), m_saved(SaveDC(screen.GetHDC()))
{
    SetMapMode(m_dc, MM_ANISOTROPIC);
    SetWindowExtEx(m_dc, printer.GetDeviceCaps(HORZRES), printer.GetDeviceCaps(VERTRES), nullptr);
    SetViewportExtEx(m_dc, client.right - client.left, client.bottom - client.top, nullptr);
    SetViewportOrgEx(m_dc, client.left, client.top, nullptr);
    IntersectClipRect(m_dc, 0, 0, printer.GetDeviceCaps(HORZRES), printer.GetDeviceCaps(VERTRES));
}

TPrintPreviewDC::~TPrintPreviewDC()
{
    RestoreObjects();
    RestoreDC(m_dc, m_saved);
}

int TPrintPreviewDC::GetDeviceCaps(int index) const { return m_printer.GetDeviceCaps(index); }

TMemoryDC::TMemoryDC(HDC compatible)
{
    m_dc = CreateCompatibleDC(compatible);
    if (m_dc == nullptr) throw TXOwl("cannot make a memory DC");
}

TMemoryDC::~TMemoryDC()
{
    RestoreObjects();
    DeleteDC(m_dc);
}

}  // namespace OWL

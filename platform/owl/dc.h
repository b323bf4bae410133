#pragma once

// The class library's device contexts: a DC object over an HDC, the paint DC of a window's
// WM_PAINT, a window's client and whole-window DCs, the screen's, a memory DC with the bitmap
// selected into it, a printer's, and a print preview that draws a printer page into a window.

#include "platform/win32/gdi.h"
#include "platform/win32/painting.h"

namespace OWL {

class TFont;

class TDC {
public:
    // Wraps a DC another owner releases.
    explicit TDC(HDC dc) : m_dc(dc) {}
    TDC(const TDC&) = delete;
    TDC& operator=(const TDC&) = delete;
    virtual ~TDC();

    HDC GetHDC() const { return m_dc; }
    operator HDC() const { return m_dc; }

    // Selecting keeps the DC's first object of each kind, which the Restore calls put back.
    void SelectObject(const TFont& font);
    void SelectObject(HBITMAP bitmap);
    void RestoreFont();
    void RestoreBitmap();
    void RestoreObjects();

    POINT SetViewportOrg(POINT origin);
    POINT SetWindowOrg(POINT origin);
    COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_dc, color); }
    COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_dc, color); }
    virtual int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_dc, index); }

protected:
    TDC() = default;
    HDC m_dc = nullptr;

private:
    HGDIOBJ m_originalFont = nullptr;
    HGDIOBJ m_originalBitmap = nullptr;
};

// BeginPaint in the constructor, EndPaint in the destructor.
class TPaintDC : public TDC {
public:
    explicit TPaintDC(HWND window);
    ~TPaintDC() override;

    PAINTSTRUCT Ps{};

private:
    HWND m_window;
};

// GetDC / ReleaseDC of a window's client area, or of the screen for a null window.
class TClientDC : public TDC {
public:
    explicit TClientDC(HWND window);
    ~TClientDC() override;

private:
    HWND m_window;
};

// GetWindowDC / ReleaseDC: the whole window, frame included.
class TWindowDC : public TDC {
public:
    explicit TWindowDC(HWND window);
    ~TWindowDC() override;

private:
    HWND m_window;
};

class TScreenDC : public TClientDC {
public:
    TScreenDC() : TClientDC(nullptr) {}
};

// A printer's DC another owner made and deletes.
class TPrintDC : public TDC {
public:
    explicit TPrintDC(HDC printer) : TDC(printer) {}
};

// Draws a page of `printer` into `screen`: the printer's page, in its own units, is mapped onto
// `client` of the screen DC, and the device queries answer for the printer.
class TPrintPreviewDC : public TDC {
public:
    TPrintPreviewDC(TDC& screen, TDC& printer, const RECT& client);
    ~TPrintPreviewDC() override;
    int GetDeviceCaps(int index) const override;

private:
    TDC& m_printer;
    int m_saved;
};

// A memory DC compatible with a DC (the screen when none); deleted with the object.
class TMemoryDC : public TDC {
public:
    // Throws TXOwl when the DC cannot be made.
    explicit TMemoryDC(HDC compatible = nullptr);
    ~TMemoryDC() override;
};

}  // namespace OWL

#pragma once

// The module's own start-up of GDI+, beside the host's: the first button gadget makes it, and
// it shuts GDI+ down when the module lets it go. Start-ups nest, so the host's session and the
// module's overlap freely.

#include "platform/win32/gdiplus.h"

class GdiplusStarter {
public:
    GdiplusStarter();
    ~GdiplusStarter();
    GdiplusStarter(const GdiplusStarter&) = delete;
    GdiplusStarter& operator=(const GdiplusStarter&) = delete;

    // Makes the process's starter when there is none yet.
    static void Ensure();
    // Whether the start-up answered Ok.
    bool IsStarted() const { return m_token != 0; }

private:
    Gdiplus::GdiplusStartupInput m_input;
    ULONG_PTR m_token = 0;
};

#pragma once

#include "platform/owl/dc.h"

// A memory DC holding a bitmap compatible with the screen, of the given size; no bitmap when
// either size is below 1. A bitmap the system cannot make throws XVSK "ScreenBitMapDC:: ctor
// fail" with HRESULT_FROM_WIN32 of the last error. The destructor puts the viewport and window
// origins back to 0, restores the DC's bitmap and deletes its own.
class ScreenBitMapDC : public OWL::TMemoryDC {
public:
    ScreenBitMapDC(int width, int height);
    ~ScreenBitMapDC() override;

    HBITMAP Bitmap() const { return m_bitmap; }

private:
    HBITMAP m_bitmap = nullptr;
};

#pragma once

// Painting of a window between BeginPaint and the scope's end (or its Release).

#include "platform/win32/painting.h"

namespace VSK {

class PaintScope {
public:
    explicit PaintScope(HWND window) : m_window(window), m_dc(BeginPaint(window, &m_paint)) {}
    ~PaintScope() { Release(); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    HDC Dc() const { return m_dc; }
    const PAINTSTRUCT& Paint() const { return m_paint; }
    // Ends the painting now; nothing later.
    void Release()
    {
        if (m_window == nullptr) return;
        EndPaint(m_window, &m_paint);
        m_window = nullptr;
    }

private:
    HWND m_window;
    PAINTSTRUCT m_paint{};
    HDC m_dc;
};

}  // namespace VSK

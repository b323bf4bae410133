#pragma once

#include <vector>

#include "platform/win32/geometry.h"
#include "platform/win32/windows_types.h"

namespace VSK {

// A dialog control's window rectangle in its parent's client coordinates, and its id.
struct DlgItemPlacement {
    DlgItemPlacement(HWND parent, int id);

    RECT rect{};
    int id;
};

// Where a window goes each time it is shown: the first time, or when its size is no longer the
// remembered one, centred in the work area of its nearest monitor. The rectangle is always
// moved into the work area (bottom, right, top, then left, so that a window larger than the
// work area keeps its top-left corner on it).
struct WindowPlacement {
    void Apply(HWND window);

    RECT rect{};
    bool remembered = false;
};

// This process's top-level windows that are not child windows, in z-order, with whether each
// is enabled.
class TopmostWindow {
public:
    struct Entry {
        HWND window;
        bool enabled;
    };

    TopmostWindow();
    const std::vector<Entry>& Windows() const { return m_windows; }

private:
    std::vector<Entry> m_windows;
};

// The owner for a dialog: the host application's main window, else the first window
// TopmostWindow finds; null when there is none.
HWND GetTopmostOwnerWindow();

}  // namespace VSK

#pragma once

// The class library's drawing of user-interface parts: 3-D borders by style, a text face in a
// button's states, and the system's frame controls.

#include <string>

#include "platform/owl/dc.h"

namespace OWL {

class TUIBorder {
public:
    enum TStyle {
        None,
        Plain,
        Raised,
        Recessed,
        Embossed,
        Grooved,
        ButtonUp,
        ButtonDn,
        WndRaised,
        WndRecessed,
        WellSet,
    };

    TUIBorder(const RECT& frame, TStyle style);
    void Paint(TDC& dc) const;
    // What lies inside the border.
    RECT GetClientRect() const;

private:
    RECT m_frame;
    TStyle m_style;
};

class TUIFace {
public:
    enum TState { Normal, Down, Indeterminate, Disabled, Default };

    // A text face drawn with DrawText's `format` within `rect`.
    TUIFace(const RECT& rect, const wchar_t* text, UINT format);
    // Normal, Down (one pixel right and down) and Default draw the text as it is, Disabled
    // etched, Indeterminate nothing.
    void Paint(TDC& dc, TState state) const;
    // The text twice: in the 3-D highlight one pixel right and down, then in the 3-D shadow.
    static void DrawTextEtched(TDC& dc, const RECT& rect, const wchar_t* text, UINT format);

private:
    RECT m_rect;
    std::wstring m_text;
    UINT m_format;
};

class TUIPart {
public:
    enum TType { uiCaption = 1, uiScroll = 3, uiButton = 4 };
    // DrawFrameControl of the part in `state` (DFCS_ flags).
    static bool Paint(TDC& dc, RECT& rect, TType type, UINT state);
};

}  // namespace OWL

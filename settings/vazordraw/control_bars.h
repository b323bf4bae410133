#pragma once

// The control bars of a vazor window as its data pane talks to them: the horizontal scroll bar,
// the zoom bar and the preview's sampling bar. The window's factory operations make them; the pane owns them.

#include "foundation/wide_string.h"
#include "platform/win32/controls.h"
#include "platform/win32/gdi.h"
#include "settings/vazordraw/rational.h"

namespace VSK {

class UIElement {
public:
    virtual ~UIElement() = default;
};

}  // namespace VSK

namespace VazorDraw {

class ControlBase : public VSK::UIElement {
public:
    // Moves the bar's window, without a repaint.
    virtual void MoveWindow(const RECT& rect) = 0;
    // False without a window; Enable does nothing without one.
    virtual bool IsEnabled() const = 0;
    virtual void Enable(bool enable) = 0;
    virtual bool QueryEnabled() const { return IsEnabled(); }
    virtual void SetEnabled(bool enable) { Enable(enable); }
};

class ScrollBar : public ControlBase {
public:
    virtual int GetPosition() const = 0;
    virtual void SetPosition(int position, bool redraw) = 0;
    virtual void GetScrollInfo(SCROLLINFO* info) const = 0;
    // Ignored without a window.
    virtual void SetScrollInfo(const SCROLLINFO* info, bool redraw) = 0;
    virtual int GetLineMagnitude() const = 0;
    virtual int GetPageMagnitude() const = 0;
    virtual void SetLineMagnitude(int magnitude) = 0;
    // Ignored without a window.
    virtual void SetPageMagnitude(int magnitude) = 0;
    // Invalidates the window, without erasing.
    virtual void Invalidate() = 0;
};

class ZoomControl : public ControlBase {
public:
    // The text of a compression: "5k:1", "2:1", "x10", "x?" for 0.
    virtual VSK::String FormatRatio(LONGLONG numerator, LONGLONG denominator) const = 0;
    // The ratio gadget shows the compression.
    virtual void ShowRatio(const VSK::Rational& ratio) = 0;
    virtual void GetDesiredSize(SIZE* size) const = 0;
    virtual void SetRatioText(const VSK::String& text) = 0;
    virtual void SetFitTracesTooltip(const VSK::String& text) = 0;
    virtual void ShowLatestChanged(bool state) { SetShowLatestState(state); }
    // The show-latest button highlighted while the owner shows the latest data and `state` is
    // false.
    virtual void SetShowLatestState(bool state) = 0;
    // The compression of a preset command (1130 to 1150).
    virtual VSK::Rational RatioForCommand(UINT id) const = 0;
    virtual void Invalidate() = 0;
};

class PreviewControl : public ControlBase {
public:
    virtual void GetDesiredSize(SIZE* size) const = 0;
    virtual void Reserved() {}
    // The sampling bar: the vazor-view button goes down and the owner returns to the vazor view.
    virtual void Reset() {}
    // The trace bar: which of its buttons (bits 1 to 3) are enabled.
    virtual void EnableButtons(ULONG) {}
};

}  // namespace VazorDraw

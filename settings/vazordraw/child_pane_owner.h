#pragma once

// What the child panes (the time scale, the channel panes) ask of the data pane that owns them.
// The data pane implements it; the panes never own it.

#include "platform/win32/gdi.h"
#include "settings/vazordraw/time_tick_layout.h"

struct IVazorTimeAxis;

namespace VazorDraw {

class ChildPaneOwner {
public:
    // Works out the panes' rectangles again.
    virtual void Relayout() = 0;
    // Asks for a repaint of a rectangle of the window.
    virtual void RepaintRect(const RECT& rect) = 0;
    // Scrolls the window's pixels within `rect` by (dx, dy) and repaints what it uncovers.
    virtual void ScrollWindow(int dx, int dy, const RECT& rect) = 0;
    // The panes draw their layers into bitmaps and compose them (the own-background mode). The
    // owner's target then keeps what was composed: after a pane's Scroll the owner moves its
    // own pixels as the pane moved its layers.
    virtual bool RendersLayered() const = 0;
    // When the owner scrolls by a circular bitmap, the column at which it wraps.
    virtual bool GetWrapPoint(LONG* column) const = 0;
    // Layers are drawn but not composed (the owner composes them itself).
    virtual bool SuppressesCompose() const = 0;
    // A layout is waiting to be worked out.
    virtual bool HasPendingLayout() const = 0;
    // The screen's DPI / 96: what widths, lengths and offsets are multiplied by.
    virtual double PixelScale() const = 0;
    // The context the panes size their fonts and measure their texts on; null for the screen.
    virtual HDC DeviceContext() const = 0;
    // The layer under which the time labels ask for the axis state.
    virtual LONG Layer() const = 0;
    // The time axis the panes hand to their drawers (SetTimeAxis).
    virtual IVazorTimeAxis* TimeAxis() const = 0;
    // The time axis of one record as the time labels draw it; false when there is none.
    virtual bool DescribeTimeAxis(LONG record, TimeAxisDescription& description) const = 0;

protected:
    ~ChildPaneOwner() = default;
};

}  // namespace VazorDraw

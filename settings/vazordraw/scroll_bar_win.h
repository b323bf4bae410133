#pragma once

// The vazor's horizontal scroll bar: an OWL scroll bar whose scroll notifications go to its
// owner, the data pane, which moves the data and the thumb.

#include "platform/owl/scroll_bar.h"
#include "settings/vazordraw/control_bars.h"

namespace VazorDraw {

class DataPane;

class ScrollBarWin : public OWL::TScrollBar, public ScrollBar {
public:
    static constexpr int ControlId = 100;

    ScrollBarWin(OWL::TWindow* parent, DataPane& owner);

    void MoveWindow(const RECT& rect) override;
    bool IsEnabled() const override;
    void Enable(bool enable) override;
    int GetPosition() const override;
    void SetPosition(int position, bool redraw) override;
    void GetScrollInfo(SCROLLINFO* info) const override;
    void SetScrollInfo(const SCROLLINFO* info, bool redraw) override;
    int GetLineMagnitude() const override { return LineMagnitude; }
    int GetPageMagnitude() const override { return PageMagnitude; }
    void SetLineMagnitude(int magnitude) override { LineMagnitude = magnitude; }
    void SetPageMagnitude(int magnitude) override;
    void Invalidate() override;

protected:
    void EvHScroll(UINT code, int position, HWND control);

private:
    DataPane& m_owner;

    DECLARE_RESPONSE_TABLE(ScrollBarWin);
};

}  // namespace VazorDraw

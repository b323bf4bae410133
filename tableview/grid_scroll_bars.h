#pragma once

// The grid's two scroll bars: each turns its requests into the grid's row or column
// scrolling. Page requests move one row up, two rows down, and one column either way.

#include "platform/owl/scroll_bar.h"

namespace TVF_Grid {

class GridControl;

class GridVScrollBar : public OWL::TScrollBar {
public:
    explicit GridVScrollBar(GridControl* grid);

    void SBLineUp() override;
    void SBLineDown() override;
    void SBPageUp() override;
    void SBPageDown() override;
    void SBThumbPosition(int position) override;
    void SBThumbTrack(int position) override;
    void SBTop() override;
    void SBBottom() override;

protected:
    void EvVScroll(UINT code, int position, HWND control);

private:
    int ScrollInfo(UINT mask) const;

    GridControl* m_grid;

    DECLARE_RESPONSE_TABLE(GridVScrollBar);
};

class GridHScrollBar : public OWL::TScrollBar {
public:
    explicit GridHScrollBar(GridControl* grid);

    void SBLineUp() override;
    void SBLineDown() override;
    void SBPageUp() override;
    void SBPageDown() override;
    void SBThumbPosition(int position) override;
    void SBThumbTrack(int position) override;
    void SBTop() override;
    void SBBottom() override;

protected:
    void EvHScroll(UINT code, int position, HWND control);

private:
    // One column from the current first visible one, clamped; the grid moves only on a change.
    void StepColumns(int step);

    GridControl* m_grid;

    DECLARE_RESPONSE_TABLE(GridHScrollBar);
};

}  // namespace TVF_Grid

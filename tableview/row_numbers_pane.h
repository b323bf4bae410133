#pragma once

// The narrow window left of a grid's cells: one label per row, the selected rows marked,
// whole rows selected by clicking and dragging, scrolling a row per 25 ms while a drag is
// beyond its top or bottom.

#include "platform/owl/window.h"

namespace TVF_Grid {

class GridControl;
class GridPane;

class RowNumbersPane : public OWL::TWindow {
public:
    RowNumbersPane(GridControl* grid, GridPane* pane);
    ~RowNumbersPane() override;

    // The row-number column's width; −1 until the owner's layout sets it.
    int Width() const { return m_width; }
    void SetWidth(int width);
    // Grids stacked one above the other keep their columns under each other: from now on a
    // width set or widened here is the other pane's too, and the other way round.
    void ShareWidthWith(RowNumbersPane& other);
    bool HasFocus() const { return m_hasFocus; }

    // Follows the body pane to its first visible row.
    void ScrollWithPane();
    // Repaints the rows a to b (either order), here and across the body pane.
    void RepaintRows(int a, int b);
    void RepaintSelectedRows();

    void EvLButtonDown(UINT modifiers, const POINT& point);
    void EvLButtonUp(UINT modifiers, const POINT& point);
    void EvLButtonDblClk(UINT modifiers, const POINT& point);
    void EvMouseMove(UINT modifiers, const POINT& point);

protected:
    void Paint(OWL::TDC& dc, bool erase, RECT& rect) override;
    void EvRButtonUp(UINT modifiers, const POINT& point);
    void EvContextMenu(HWND window, const POINT& point);
    void EvSetFocus(HWND previous);
    void EvKillFocus(HWND next);
    void EvTimer(UINT id);
    bool EvEraseBkgnd(HDC dc);

private:
    int RowAt(int y) const;
    bool OnRows(int y) const;
    // Selects the row, with the modifier bits, and extends with them or-ed with 8.
    void SelectRowWith(const POINT& point, unsigned bits);
    void Drag(const POINT& point);
    // A label wider than the column: this pane and the one sharing its width take the label's
    // width, and their grids lay themselves out again.
    void Widen(int width);

    GridControl* m_grid;
    GridPane* m_pane;
    int m_rememberedFirstRow = 0;
    int m_autoScrollTarget = 0;
    bool m_hasFocus = false;
    bool m_autoScrollPending = false;
    int m_width = -1;
    RowNumbersPane* m_widthSharer = nullptr;

    DECLARE_RESPONSE_TABLE(RowNumbersPane);
};

}  // namespace TVF_Grid

#pragma once

// The column titles above a grid's cells: selecting columns by clicking or dragging across
// titles, resizing a column by its divider, dragging a column onto another, and a column's
// choice menu.

#include "platform/owl/window.h"

namespace TVF_Grid {

class GridColumn;
class GridControl;
class GridPane;

class GridTitleBar : public OWL::TWindow {
public:
    GridTitleBar(GridControl* grid, GridPane* pane);

    // Hit tests in client x: the column whose divider lies strictly within 4 pixels, and the
    // first column whose divider − 4 lies right of x (with divider − x); −1 when none.
    int ColumnOnDivider(int x) const;
    int ColumnAt(int x, int* distance = nullptr) const;

protected:
    void Paint(OWL::TDC& dc, bool erase, RECT& rect) override;
    bool EvSetCursor(HWND window, UINT hitTest, UINT message);
    void EvLButtonDown(UINT modifiers, const POINT& point);
    void EvLButtonUp(UINT modifiers, const POINT& point);
    void EvLButtonDblClk(UINT modifiers, const POINT& point);
    void EvRButtonUp(UINT modifiers, const POINT& point);
    void EvContextMenu(HWND window, const POINT& point);
    void EvMouseMove(UINT modifiers, const POINT& point);
    bool EvEraseBkgnd(HDC dc);

private:
    // Right of the last column's right edge.
    bool BeyondLastColumn(int x) const;
    // The column under x, the last one when beyond it; −1 when there are no columns.
    int ColumnOrLast(int x) const;
    void DrawTitle(HDC dc, const GridColumn& column, int x0, bool selected) const;
    void DrawFloatingTitle(int x);

    int m_pressed = -1;
    GridControl* m_grid;
    GridPane* m_pane;
    int m_minimumDrag = 0;
    bool m_resizing = false;
    bool m_dragging = false;
    int m_distance = 0;

    DECLARE_RESPONSE_TABLE(GridTitleBar);
};

}  // namespace TVF_Grid

#pragma once

// The body of a grid: its columns, its scroll position in rows and pixels, the painting of the
// visible cells through the renderer into an off-screen bitmap, mouse gestures on the cells,
// a cell's popup menu, and the in-cell editors.

#include <memory>
#include <vector>

#include "platform/owl/window.h"
#include "tableview/grid_column.h"

namespace TVF_Grid {

class CellData;
class ControlAlias;
class GridControl;
class GridControlClass;
class GridItemControl;
class GridRenderer;

class GridPane : public OWL::TWindow {
public:
    explicit GridPane(GridControl* grid);
    ~GridPane() override;

    const wchar_t* GetClassName() override { return L"GridPane"; }

    // Columns, in display order.
    void AppendColumn(std::unique_ptr<GridColumn> column);
    void RemoveAllColumns();
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    // Null for an index out of range (there may be no columns at all).
    GridColumn* ColumnAt(int display) const;
    // Display column i's right edge to x (content pixels), the shrink or growth taken by the
    // resizable columns at and left of it.
    void SetColumnRight(int display, int x);
    void ResetDirty() { m_dirtyLeft = 0x7FFFFFFF; }
    // Sum of width + 1 over the columns from `first` on.
    int TotalWidth(int first = 0) const;
    // How many columns from `first` fit in the pane's width (at least one).
    int ColumnsThatFit(int first) const;
    // The leftmost column of the last full page.
    int FirstColumnOfLastPage() const;

    int RowHeight() const { return m_rowHeight; }
    void SetRowHeight(int height) { m_rowHeight = height > 0 ? height : 1; }
    int RowCount() const { return m_rowCount; }
    void SetRowCount(int count) { m_rowCount = count; }
    int TopRow() const { return m_topRow; }
    int FirstVisibleColumn() const { return m_firstVisibleColumn; }
    int HorizontalOffset() const { return m_horizontalOffset; }
    int VerticalOffset() const { return m_verticalOffset; }
    int VisibleRows() const { return m_visibleRows; }
    bool GridLines() const { return m_gridLines; }
    void SetGridLines(bool on) { m_gridLines = on; }
    GridRenderer& Renderer() const { return *m_renderer; }
    void SetRenderer(GridRenderer* renderer);

    // Scrolling; out-of-range targets are clamped, no-ops do nothing.
    void ScrollToRow(int row);
    void ScrollToColumn(int column);

    void InvalidateCell(int row, int display);
    void InvalidateRows(int first, int last);
    // The cell's rectangle in the pane; false when it is not visible.
    bool CellRect(int row, int display, RECT& rect) const;
    // Hit tests in pane pixels: the row (may be past the rows) and the display column, −1
    // when none contains x.
    int RowAt(int y) const;
    int ColumnAt(int x, bool lastWhenNone) const;
    // Whether the point lies on the cells (`onEdge` accepts the bottom edge of the last row).
    bool IsInCells(const POINT& point, bool onEdge) const;

    // In-cell editing.
    void OpenEditor(int row, int display, UINT firstKey);
    void CommitEdit();
    void StoreEditorValue();
    void CloseEditors();
    bool HasEditor() const { return m_editor != nullptr; }
    GridItemControl* Editor() const { return m_editorItem; }
    OWL::TWindow* EditorWindow() const { return m_editor.get(); }
    CellData* EditedCell() const { return m_editedCell.get(); }

    // Mouse gestures as the pane's messages take them, for the row numbers pane too.
    void EvLButtonDown(UINT modifiers, const POINT& point);
    void EvLButtonUp(UINT modifiers, const POINT& point);
    void EvLButtonDblClk(UINT modifiers, const POINT& point);
    void EvRButtonDown(UINT modifiers, const POINT& point);
    void EvRButtonUp(UINT modifiers, const POINT& point);
    void EvMouseMove(UINT modifiers, const POINT& point);

protected:
    void Paint(OWL::TDC& dc, bool erase, RECT& rect) override;
    void EvSize(UINT sizeType, const SIZE& size) override;
    void EvContextMenu(HWND window, const POINT& point);
    void EvKeyDown(UINT key, UINT repeat, UINT flags);
    bool EvEraseBkgnd(HDC dc);

private:
    void LayoutColumnsFrom(int display);
    void PaintColumn(HDC dc, int display, int firstRow, int endRow, HPEN linePen);
    void RevealCell(int row, int display);

    GridControl* m_grid;
    HBITMAP m_bitmap = nullptr;
    SIZE m_bitmapSize{};
    std::vector<std::unique_ptr<GridColumn>> m_columns;
    int m_dirtyLeft = 0x7FFFFFFF;
    int m_extentRight = 0;
    int m_rowHeight = 16;
    int m_rowCount = 0;
    int m_firstVisibleColumn = 0;
    int m_topRow = 0;
    int m_horizontalOffset = 0;
    int m_verticalOffset = 0;
    int m_visibleRows = 0;
    bool m_commitGuard = false;
    GridRenderer* m_renderer;
    std::unique_ptr<OWL::TWindow> m_editor;
    GridItemControl* m_editorItem = nullptr;
    std::unique_ptr<ControlAlias> m_alias;
    // An alias whose editor closed while it handled one of the editor's messages: freed later.
    std::unique_ptr<ControlAlias> m_retiredAlias;
    std::unique_ptr<GridControlClass> m_editorClass;
    std::unique_ptr<CellData> m_editedCell;
    int m_editedColumn = -1;
    int m_editedRow = -1;
    bool m_gridLines = true;
    bool m_dragging = false;

    DECLARE_RESPONSE_TABLE(GridPane);
};

}  // namespace TVF_Grid

#pragma once

// The composite grid window of the table views: it owns and lays out the body pane, the
// column title bar, the row numbers, the two scroll bars and an optional button strip, and
// holds the scroll state, the selection, the fonts and the client interfaces through which it
// reads cells and reports what the user does. It is its own default renderer.

#include <map>
#include <memory>

#include "foundation/gui_font.h"
#include "foundation/wide_string.h"
#include "platform/owl/window.h"
#include "tableview/grid_renderer.h"
#include "tableview/grid_selection.h"
#include "tableview/table_interfaces.h"

namespace TVF_Grid {

class CellData;
class GridHScrollBar;
class GridPane;
class GridTitleBar;
class GridVScrollBar;
class RowNumbersPane;
class SnapGadgetWindowBase;

using ChannelNames = std::map<unsigned, VSK::String>;

// The command of the button strip's toggle.
inline constexpr int FollowLatestCommand = 1006;

class GridControl : public GridRenderer, public OWL::TWindow {
public:
    explicit GridControl(OWL::TWindow* parent);
    ~GridControl() override;

    const wchar_t* GetClassName() override { return L"GridControl"; }

    // Clients, not owned. The cookies are the first argument of the handler's and the data
    // source's calls.
    void SetDataSource(ITableDataManager* source) { m_dataSource = source; }
    void SetStoredRowInfo(ITableStoredRowInfo* info) { m_storedRowInfo = info; }
    void SetUserActionHandler(ITableUserActionHandler* handler) { m_handler = handler; }
    void SetMenuItemSource(IListGenerator* source) { m_menuItems = source; }
    ITableDataManager* DataSource() const { return m_dataSource; }
    ITableStoredRowInfo* StoredRowInfo() const { return m_storedRowInfo; }
    ITableUserActionHandler* UserActionHandler() const { return m_handler; }
    IListGenerator* MenuItemSource() const { return m_menuItems; }
    void SetActionCookie(int cookie) { m_actionCookie = cookie; }
    void SetDataCookie(int cookie) { m_dataCookie = cookie; }
    int ActionCookie() const { return m_actionCookie; }
    int DataCookie() const { return m_dataCookie; }
    // The owner's span (limit, start): column events only while limit − start ≥ 1.
    void SetNotificationSpan(int limit, int start);
    void SetChannelNames(std::shared_ptr<const ChannelNames> names);
    const ChannelNames& GetChannelNames() const { return *m_channelNames; }

    // Owner switches.
    void AllowHorizontalBar(bool allowed) { m_horizontalBarAllowed = allowed; }
    void SuppressVerticalBar(bool suppressed) { m_verticalBarSuppressed = suppressed; }
    void SetFreeScrolling(bool free) { m_freeScrolling = free; }
    bool FreeScrolling() const { return m_freeScrolling; }
    void SetRowNumbers(bool on) { m_rowNumbers = on; }
    void SetRowLabelsFromRenderer(bool on) { m_rowLabelsFromRenderer = on; }
    void SetPrinting(bool printing) { m_printing = printing; }
    void SetWholeRowMode(bool on) { m_wholeRowMode = on; }
    void SetAutoSizeColumns(bool on) { m_autoSizeColumns = on; }
    void SetEditable(bool on) { m_editable = on; }
    void SetReplaceSelectionTyping(bool on) { m_replaceSelection = on; }
    // Read when the window is set up; switched on later, it makes the strip at once.
    void SetHasButtonStrip(bool on);
    // Whether the title bar lets the user resize columns by their dividers and drag a column
    // onto another; both on unless the owner says otherwise.
    void SetColumnsResizable(bool on) { m_columnsResizable = on; }
    void SetColumnsDraggable(bool on) { m_columnsDraggable = on; }
    bool ColumnsResizable() const { return m_columnsResizable; }
    bool ColumnsDraggable() const { return m_columnsDraggable; }
    void SetSelectionSuppressed(bool suppressed) { m_selectionSuppressed = suppressed; }
    void SetFollowLatest(bool follow) { m_followLatest = follow; }
    bool RowNumbers() const { return m_rowNumbers; }
    bool Printing() const { return m_printing; }
    bool WholeRowMode() const { return m_wholeRowMode; }
    bool AutoSizeColumns() const { return m_autoSizeColumns; }
    bool Editable() const { return m_editable; }
    bool ReplaceSelectionTyping() const { return m_replaceSelection; }
    bool SelectionSuppressed() const { return m_selectionSuppressed; }
    bool FollowLatest() const { return m_followLatest; }
    bool HorizontalBarShown() const { return m_horizontalBarShown; }
    bool HorizontalBarAllowed() const { return m_horizontalBarAllowed; }
    bool VerticalBarShown() const { return m_verticalBarShown; }

    void SetRowBase(int base) { m_rowBase = base; }
    void SetColumnBase(int base) { m_columnBase = base; }
    int RowBase() const { return m_rowBase; }
    int ColumnBase() const { return m_columnBase; }
    // (row base + row count, row base) and (column base − 1 + column count, column base).
    int LastRow() const;
    int LastColumn() const;
    // The renderer's row range: count = first − second.
    void SetRowCount(int first, int second);
    int RowCount() const;
    int ColumnCount() const;
    // The columns with the fixed flag.
    int FixedColumnCount() const;

    // Vertical scrolling; rows as (index, base) pairs.
    void ScrollToRow(int row, int base);
    void ScrollRowsBy(int rows);
    void ScrollRowToBottom(int row, int base);
    void ScrollToBottom();
    // The vertical bar's step: a new top row counted with the row base.
    void ScrollRowsTo(int top);
    // Horizontal scrolling.
    void ScrollToColumn(int column, int base);
    void ScrollColumnsBy(int columns);
    void ScrollColumnsToEnd();
    void ScrollColumnsToPixel(int pixel, bool tracking);
    int FirstColumnOfLastPage() const;
    double HorizontalScrollFraction() const;

    void SetColumnWidth(int column, int base, int width);
    // The widest row label in characters, without its NUL.
    int RowLabelWidth();

    // Selection, zero-based. Each change reports slot 3, closes editors and repaints.
    const GridSelection& Selection() const { return m_selection; }
    void SetSelection(const GridBlock& block, bool fromMouse);
    // A clear by a mouse press also forgets the pressed cell.
    void ClearSelection(bool fromMouse = false);
    // Mouse gestures on a cell (row past the rows: whole column; column −1: whole rows).
    void SelectByGesture(int row, int column, unsigned bits);
    void ExtendGestureTo(int row, int column);
    void FinishGesture(int row, int column, unsigned bits);
    // Column gestures of the title bar, zero-based display columns.
    void SelectColumns(int column, unsigned bits);
    void ExtendColumnSelection(int column);
    void ResetPressedCell() { m_selection.Pressed = {}; }
    // Scrolls a zero-based row into view: the last visible row when it lies below the view,
    // the top row when above. A column becomes the first visible one unless it is in full view.
    void RevealRow(int row);
    void RevealColumn(int column);
    // The mouse report (slot 4) with the cookie or-ed with `kind`.
    void ReportMouse(int kind, int row, int column);

    // Layout.
    void Layout();
    void UpdateScrollBars(bool relayout);
    void UpdateVerticalRange();
    void UpdateHorizontalRange();
    void Refresh(bool changed);

    GridPane& Pane() const { return *m_pane; }
    GridTitleBar& TitleBar() const { return *m_titleBar; }
    RowNumbersPane& RowNumbersWindow() const { return *m_rowNumbersPane; }
    GridVScrollBar& VerticalBar() const { return *m_verticalBar; }
    GridHScrollBar& HorizontalBar() const { return *m_horizontalBar; }
    SnapGadgetWindowBase* ButtonStrip() const { return m_buttonStrip.get(); }
    HFONT BodyFont() const { return m_bodyFont.Font(); }
    const TEXTMETRICW& BodyFontMetrics() const { return m_bodyFont.Metrics(); }
    HFONT TitleFont() const { return m_titleFont.Font(); }
    int TitleBandHeight() const { return m_titleBand; }
    int RowNumberWidth() const { return m_rowNumberWidth; }
    int ClientWidth() const { return m_clientWidth; }
    int ClientHeight() const { return m_clientHeight; }

    // The client's cell flags (1 when it gives none) and text, zero-based.
    ULONG CellFlags(int row, int column) const;
    VSK::String CellText(int row, int column) const;

    // Renderer slots.
    void SetCellColours(HDC dc, int row, int rowBase, int column, int columnBase, int kind,
                        COLORREF accent) override;
    void DrawCell(HDC, const RECT&, int, int, int, int, bool) override {}
    void WriteRowLabel(int row, int rowBase, std::wostream& label) override;

    // Grid slots.
    virtual int ColumnKind(int row, int rowBase, int column, int columnBase);
    virtual std::unique_ptr<CellData> CreateCellData(int row, int rowBase, int column,
                                                     int columnBase);
    virtual void ColumnPainted(int /*column*/, int /*columnBase*/) {}
    virtual void FirstVisibleColumnChanged(int /*column*/, int /*columnBase*/) {}
    virtual void ColumnWidthChanged(int /*column*/, int /*columnBase*/, int /*width*/) {}
    virtual void ColumnMoved(int /*from*/, int /*fromBase*/, int /*to*/, int /*toBase*/) {}
    virtual void PlainEvent() {}
    virtual void SetCellText(int /*row*/, int /*rowBase*/, int /*column*/, int /*columnBase*/,
                             const VSK::String& /*text*/)
    {
    }
    virtual void MenuCommand(int /*kind*/, int /*row*/, int /*rowBase*/, int /*column*/,
                             int /*columnBase*/, int /*item*/)
    {
    }
    virtual void ClearCell(int /*position*/, int /*row*/, int /*rowBase*/, int /*column*/,
                           int /*columnBase*/)
    {
    }
    virtual bool KeyDown(UINT /*key*/, UINT /*repeat*/, UINT /*flags*/) { return false; }
    virtual bool KeyUp(UINT /*key*/) { return false; }

    // The owner's message loop offers its messages here first; true when consumed.
    bool PreProcessMsg(MSG& message) override;

protected:
    void SetupWindow() override;
    void Paint(OWL::TDC& dc, bool erase, RECT& rect) override;
    void EvSize(UINT sizeType, const SIZE& size) override;
    void EvWindowPosChanged(const WINDOWPOS& position);
    bool EvEraseBkgnd(HDC dc);
    void EvContextMenu(HWND window, const POINT& point);
    void EvLButtonDown(UINT modifiers, const POINT& point);
    void CmFollowLatest();

    // The span the owner set.
    int SpanLimit() const { return m_spanLimit; }
    int SpanStart() const { return m_spanStart; }
    // The selection moved to a single cell, or grown to include one (the anchor stays).
    void MoveTo(int row, int column);
    void ExtendTo(int row, int column);

private:
    void CreateButtonStrip();
    bool VerticalBarNeeded() const;
    bool HorizontalBarNeeded() const;
    void RepaintSelection();
    void ReportSelection();

    int m_rowBase = 1;
    int m_columnBase = 1;
    int m_spanLimit = -1;
    int m_spanStart = -1;
    std::shared_ptr<const ChannelNames> m_channelNames;
    ITableDataManager* m_dataSource = nullptr;
    ITableStoredRowInfo* m_storedRowInfo = nullptr;
    ITableUserActionHandler* m_handler = nullptr;
    IListGenerator* m_menuItems = nullptr;
    int m_actionCookie = 0;
    int m_dataCookie = 0;
    std::unique_ptr<GridPane> m_pane;
    std::unique_ptr<GridTitleBar> m_titleBar;
    VSK::GuiFont m_bodyFont;
    VSK::GuiFont m_titleFont;
    std::unique_ptr<GridVScrollBar> m_verticalBar;
    std::unique_ptr<GridHScrollBar> m_horizontalBar;
    std::unique_ptr<RowNumbersPane> m_rowNumbersPane;
    int m_titleBand;
    int m_verticalBarWidth;
    int m_horizontalBarHeight;
    int m_rowNumberWidth = 0;
    int m_bodyWidth = 0;
    int m_bodyHeight = 0;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    bool m_horizontalBarShown = true;
    bool m_horizontalBarAllowed = true;
    bool m_verticalBarShown = true;
    bool m_verticalBarSuppressed = false;
    bool m_freeScrolling = false;
    bool m_rowNumbers = true;
    bool m_rowLabelsFromRenderer = false;
    bool m_printing = false;
    bool m_wholeRowMode = false;
    bool m_autoSizeColumns = false;
    bool m_editable = false;
    bool m_replaceSelection = false;
    bool m_selectionSuppressed = false;
    bool m_followLatest = false;
    GridSelection m_selection;
    std::unique_ptr<SnapGadgetWindowBase> m_buttonStrip;
    bool m_hasButtonStrip = false;
    bool m_columnsResizable = true;
    bool m_columnsDraggable = true;

    DECLARE_RESPONSE_TABLE(GridControl);
};

}  // namespace TVF_Grid

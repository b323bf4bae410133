#pragma once

// Prints a grid's rows over as many pages as they need: page columns by the columns' paper
// widths, page rows by whole rows, the column titles on the first page row and, when asked,
// the row labels on the first page column. While it lives the grid is being printed and shows
// only its selected rows, when it has a selection.

#include <vector>

#include "host/mox_printout.h"
#include "tableview/event_grid_control.h"
#include "tableview/grid_page_layout.h"

namespace TVF_Grid {

class GridPrintout final : public MOXPrintout {
public:
    GridPrintout(IUnknown* host, ITableDataManager* dataSource, int dataCookie,
                 EventGridControl* grid, const VSK::String& title, bool showRowLabels,
                 bool printTitles);
    ~GridPrintout() override;

    LONG CountPages() override;
    void DrawPage(LONG page, OWL::TDC& dc, const RECT& rect) override;

    int LineHeight() const { return m_lineHeight; }
    int TitleHeight() const { return m_titleHeight; }
    // The row labels' column on the first page column; 0 without labels.
    int LabelColumnWidth() const { return m_rowLabelWidth; }
    const std::vector<int>& ColumnWidths() const { return m_columnWidths; }
    int PagesAcross() const { return static_cast<int>(m_pageColumns.size()); }
    const PageRows& Rows() const { return m_rows; }

private:
    struct PrinterFonts;
    void Layout(HDC printer, const PrinterFonts& fonts);
    int RowLabelWidth(HDC printer, const PrinterFonts& fonts) const;
    bool LastColumnDisabled() const;
    int PrintedColumns() const;

    ITableDataManager* m_dataSource;
    int m_dataCookie;
    EventGridControl* m_grid;
    GridRenderer* m_renderer;
    std::vector<int> m_columnWidths;
    int m_lineHeight = 1;
    std::vector<PageColumnSpan> m_pageColumns;
    PageRows m_rows;
    int m_titleHeight = 0;
    int m_rowLabelWidth = 0;
    bool m_showRowLabels;
    bool m_printTitles;
};

}  // namespace TVF_Grid

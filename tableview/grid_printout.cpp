/*
 * Splits a grid over printer pages and draws them one at a time. The constructor puts the grid
 * into its printing state and narrows the renderer to the selection, and the destructor undoes
 * both, so grid and renderer must outlive the printout. Counting and drawing each run the layout
 * again for the device context at hand, leaving line height, column widths and page spans in
 * shared members. Pages run across the columns first, then down the rows. Within a page, titles
 * and cells are drawn first, then the rules, the title frames and the row labels.
 */
#include "tableview/grid_printout.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "platform/win32/gdi_text.h"
#include "tableview/grid_column.h"
#include "tableview/grid_pane.h"
#include "tableview/printer_font.h"
#include "tableview/row_cursor.h"

namespace TVF_Grid {

namespace {

constexpr COLORREF GridLineColour = RGB(16, 16, 16);
constexpr int GridLineWidth = 4;

// GetTextMetricsW measures the font selected in the context, so the font is selected for the call
// and the former one put back, which leaves the caller free to delete the font.
TEXTMETRICW MetricsOf(HDC dc, HFONT font)
{
    const HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    return metrics;
}

std::wstring LabelText(GridControl& grid, int row)
{
    std::wostringstream label;
    grid.WriteRowLabel(row + grid.RowBase(), grid.RowBase(), label);
    const std::wstring text = label.str();
    // Cuts the label at its first null character, which would otherwise count as text to draw;
    // with none found, substr keeps the whole label.
    return text.substr(0, text.find(L'\0'));
}

}  // namespace

// Owns both font handles and deletes them at the end of its scope, so neither may still be
// selected in a context by then. Copying is barred because two owners would delete the same
// handles twice.
struct GridPrintout::PrinterFonts {
    PrinterFonts(const GridControl& grid, HDC printer)
        : body(PrinterFont(grid.BodyFont(), printer)), title(PrinterFont(grid.TitleFont(), printer))
    {
    }
    ~PrinterFonts()
    {
        DeleteObject(body);
        DeleteObject(title);
    }
    PrinterFonts(const PrinterFonts&) = delete;
    PrinterFonts& operator=(const PrinterFonts&) = delete;

    HFONT body;
    HFONT title;
};

GridPrintout::GridPrintout(IUnknown* host, ITableDataManager* dataSource, int dataCookie,
                           EventGridControl* grid, const VSK::String& title, bool showRowLabels,
                           bool printTitles)
    : MOXPrintout(host, title, 0, VSK::Bitset()),
      m_dataSource(dataSource),
      m_dataCookie(dataCookie),
      m_grid(grid),
      m_renderer(&grid->Pane().Renderer()),
      m_showRowLabels(showRowLabels),
      m_printTitles(printTitles)
{
    m_grid->SetPrinting(true);
    m_renderer->RestrictToSelection();
}

GridPrintout::~GridPrintout()
{
    m_grid->SetPrinting(false);
    m_renderer->RestoreRowRange();
}

int GridPrintout::RowLabelWidth(HDC printer, const PrinterFonts& fonts) const
{
    if (!m_showRowLabels) return 0;
    // Average character width times the label's length plus six for margin: 40 units and a length
    // of 4 give 400.
    return MetricsOf(printer, fonts.body).tmAveCharWidth * (m_grid->RowLabelWidth() + 6);
}

// Must run before the page spans or row counts are read. It depends on the printer's resolution
// and fonts, so its results hold only for the context it was given.
void GridPrintout::Layout(HDC printer, const PrinterFonts& fonts)
{
    m_lineHeight = std::max(static_cast<int>(1.4 * MetricsOf(printer, fonts.body).tmHeight), 1);
    m_titleHeight = MetricsOf(printer, fonts.title).tmHeight;
    m_rowLabelWidth = RowLabelWidth(printer, fonts);
    const float printerX = static_cast<float>(GetDeviceCaps(printer, LOGPIXELSX));
    const float screenX = static_cast<float>(ScreenPixelsPerInch(LOGPIXELSX));
    m_columnWidths.clear();
    const GridPane& pane = m_grid->Pane();
    // Widths keep their physical size by scaling from screen to printer resolution: 48 pixels at
    // 96 per inch become 300 units at 600 per inch.
    for (int display = 0; display < pane.ColumnCount(); ++display)
        m_columnWidths.push_back(static_cast<int>(
            printerX * (static_cast<float>(pane.ColumnAt(display)->Width) / screenX)));
    const RECT& page = PageRect();
    m_pageColumns = DistributeColumns(m_columnWidths, m_rowLabelWidth, page.right - page.left);
    m_rows = DistributeRows(m_grid->RowCount(), m_lineHeight, m_titleHeight,
                            page.bottom - page.top);
}

LONG GridPrintout::CountPages()
{
    // Without a printer context nothing can be measured, so one page is reported.
    if (PrinterDC() == nullptr) return 1;
    const HDC printer = PrinterDC()->GetHDC();
    const PrinterFonts fonts(*m_grid, printer);
    Layout(printer, fonts);
    return PagesAcross() * m_rows.pagesDown;
}

bool GridPrintout::LastColumnDisabled() const
{
    ULONG flags = 1;
    if (m_dataSource != nullptr)
        m_dataSource->GetCellFlags(m_dataCookie, m_grid->RowBase(), m_grid->ColumnCount(), &flags);
    return (flags & TableCellFlags::Disabled) != 0;
}

// Walks from the right and stops at the first enabled column, so a disabled column between enabled
// ones still counts: six columns with the last two disabled give 4. Without a data source the full
// count stands.
int GridPrintout::PrintedColumns() const
{
    // Trailing columns whose first row is disabled are not printed.
    int count = m_grid->ColumnCount();
    while (count > 0 && m_dataSource != nullptr) {
        ULONG flags = 1;
        m_dataSource->GetCellFlags(m_dataCookie, m_grid->RowBase(), count - 1 + m_grid->ColumnBase(),
                                   &flags);
        if ((flags & TableCellFlags::Disabled) == 0) break;
        --count;
    }
    return count;
}

void GridPrintout::DrawPage(LONG page, OWL::TDC& dc, const RECT& rect)
{
    const PrinterFonts fonts(*m_grid, dc.GetHDC());
    Layout(dc.GetHDC(), fonts);
    const int across = PagesAcross();
    // Pages count from zero: with three across, page 7 is page row 2 and page column 1.
    const int pageRow = page / across;
    const int pageColumn = page - pageRow * across;
    // Half a millimetre in device units, rounded down twice: 600 per inch gives 23 per millimetre,
    // then 11.
    const int inset =
        static_cast<int>(static_cast<int>(dc.GetDeviceCaps(LOGPIXELSX) / 25.4) * 0.5);
    // Only the top row of pages carries titles, which is why it has its own row count. With 40
    // rows on the first page and 44 on later ones, page row 2 starts at row 44 + 40 = 84.
    const int titleBand = pageRow == 0 ? 2 * m_titleHeight : 0;
    const int firstRow = pageRow == 0 ? 0 : (pageRow - 1) * m_rows.perPage + m_rows.firstPage;
    const int pageRows = pageRow == 0 ? m_rows.firstPage : m_rows.perPage;
    const int endRow = std::min(firstRow + pageRows, m_grid->RowCount());
    const int printed = PrintedColumns();
    const PageColumnSpan& span = m_pageColumns[static_cast<std::size_t>(pageColumn)];
    const int labelWidth = pageColumn == 0 ? m_rowLabelWidth : 0;
    const int contentLeft = rect.left + labelWidth;
    const int bodyTop = rect.top + titleBand;
    const int bodyBottom = bodyTop + (endRow - firstRow) * m_lineHeight;
    const HDC hdc = dc.GetHDC();

    const HPEN linePen = CreatePen(PS_DOT, GridLineWidth, GridLineColour);
    const HPEN framePen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    // The objects found in the context are kept to be selected again at the end.
    const HGDIOBJ originalPen = SelectObject(hdc, linePen);
    const HGDIOBJ originalBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
    const HGDIOBJ originalFont = SelectObject(hdc, fonts.body);
    SetBkMode(hdc, TRANSPARENT);
    const bool lastDisabled = LastColumnDisabled();
    const int rowBase = m_grid->RowBase();
    const int columnBase = m_grid->ColumnBase();
    // The rules are centred on the cells' edges: texts keep clear of them.
    const int ruleHalf = GridLineWidth / 2;
    const int textLeft = GridLineWidth + inset;

    // The columns' titles and cells first, left to right, each clipped to its column.
    struct Span {
        int left;
        int right;
    };
    // The edges are remembered for the rules and title frames, which are drawn after all the
    // cells.
    std::vector<Span> columns;
    int x = rect.left + span.offset;
    for (int display = span.first; display < std::min(span.end, printed); ++display) {
        const GridColumn& column = *m_grid->Pane().ColumnAt(display);
        const int left = x;
        const int right = left + m_columnWidths[static_cast<std::size_t>(display)];
        // A column may begin or end beyond the page; its part outside is clipped while its true
        // edges are kept.
        const int clippedLeft = std::max(left, static_cast<int>(rect.left));
        const int clippedRight = std::min(right, static_cast<int>(rect.right));
        columns.push_back({left, right});
        if (m_printTitles && titleBand > 0) {
            // Clip regions only shrink when intersected, so each column's clip is undone by
            // RestoreDC; otherwise the next column would have nothing left to draw in. The font,
            // colour and alignment go back with it.
            SaveDC(hdc);
            IntersectClipRect(hdc, clippedLeft, rect.top, clippedRight, bodyTop);
            SelectObject(hdc, fonts.title);
            SetTextColor(hdc, RGB(0, 0, 0));
            SetTextAlign(hdc, TA_BASELINE);
            TextOutW(hdc, left + textLeft, rect.top + titleBand / 2, column.Title.CStr(),
                     static_cast<int>(column.Title.Length()));
            RestoreDC(hdc, -1);
        }
        SaveDC(hdc);
        IntersectClipRect(hdc, clippedLeft, bodyTop, clippedRight, rect.bottom);
        // Moves the origin so that the renderer draws from (0, 0): with left 200 and textLeft 15,
        // x = 0 lands on 215. The clip is set before this because its coordinates are the page's.
        SetWindowOrgEx(hdc, -(left + textLeft), -(bodyTop + ruleHalf), nullptr);
        UniformRowPosCursor rows(firstRow + rowBase, rowBase, endRow + rowBase, rowBase, firstRow,
                                 m_lineHeight);
        int widest = 0;
        int furthest = 0;
        m_renderer->DrawCells(hdc, RECT{0, 0, right - left, rect.bottom - bodyTop}, rows,
                              column.Index + columnBase, columnBase, &widest, &furthest);
        RestoreDC(hdc, -1);
        x = right;
    }
    // A page may have no column to print; its rules then end where the cells would begin.
    const int right = columns.empty() ? contentLeft : columns.back().right;

    // Then the rules, over every cell: a column's rule drawn with it was half covered by the
    // next column's cells.
    SelectObject(hdc, linePen);
    if (!lastDisabled)
        for (const Span& column : columns) {
            MoveToEx(hdc, column.right, bodyTop, nullptr);
            LineTo(hdc, column.right, bodyBottom);
        }
    for (int row = firstRow; row < endRow; ++row) {
        const int bottom = bodyTop + (row - firstRow + 1) * m_lineHeight;
        // From the cells' left edge: the row labels have boxes of their own.
        MoveToEx(hdc, contentLeft + ruleHalf, bottom, nullptr);
        LineTo(hdc, lastDisabled ? std::max(right, contentLeft) : right, bottom);
    }

    // The title frames on the rules' centres, and the labels' boxes one unit inside their cells.
    SelectObject(hdc, framePen);
    if (m_printTitles && titleBand > 0)
        for (const Span& column : columns) {
            SaveDC(hdc);
            IntersectClipRect(hdc, rect.left, rect.top, rect.right, bodyTop + 1);
            // Rectangle leaves out its right and bottom edges, so the added 1 puts them on
            // column.right and bodyTop, where neighbouring frames share a line. The null brush
            // keeps the titles inside visible.
            Rectangle(hdc, column.left, rect.top, column.right + 1, bodyTop + 1);
            RestoreDC(hdc, -1);
        }
    // Labels appear only on the leftmost pages, the same ones for which labelWidth is not zero.
    if (m_showRowLabels && pageColumn == 0) {
        SetTextColor(hdc, RGB(0, 0, 0));
        SetTextAlign(hdc, TA_CENTER | TA_BOTTOM);
        for (int row = firstRow; row < endRow; ++row) {
            const int top = bodyTop + (row - firstRow) * m_lineHeight;
            const int bottom = top + m_lineHeight;
            Rectangle(hdc, rect.left + 1, top + 1, contentLeft - 1, bottom - 1);
            const std::wstring label = LabelText(*m_grid, row);
            // With this alignment x is the middle of the text and y its bottom, here kept clear of
            // the rule below.
            TextOutW(hdc, rect.left + labelWidth / 2, bottom - ruleHalf - inset, label.c_str(),
                     static_cast<int>(label.size()));
        }
    }
    // A pen must not be deleted while it is selected, so the originals return first; the fonts,
    // too, are released only when this method ends.
    SelectObject(hdc, originalFont);
    SelectObject(hdc, originalBrush);
    SelectObject(hdc, originalPen);
    DeleteObject(framePen);
    DeleteObject(linePen);
}

}  // namespace TVF_Grid

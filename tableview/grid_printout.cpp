#include "tableview/grid_printout.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "platform/win32/gdi_text.h"
#include "tableview/grid_column.h"
#include "tableview/grid_pane.h"
#include "tableview/row_cursor.h"

namespace TVF_Grid {

namespace {

constexpr COLORREF GridLineColour = RGB(16, 16, 16);

int ScreenPixelsPerInch(int index)
{
    const HDC screen = GetDC(nullptr);
    const int value = GetDeviceCaps(screen, index);
    ReleaseDC(nullptr, screen);
    return value > 0 ? value : 96;
}

// The screen font scaled to the printer's resolution.
HFONT PrinterFont(HFONT screenFont, HDC printer)
{
    LOGFONTW font{};
    GetObjectW(screenFont, sizeof font, &font);
    font.lfHeight = static_cast<LONG>(font.lfHeight * (static_cast<double>(GetDeviceCaps(printer, LOGPIXELSY)) /
                                                       ScreenPixelsPerInch(LOGPIXELSY)));
    font.lfWidth = static_cast<LONG>(font.lfWidth * (static_cast<double>(GetDeviceCaps(printer, LOGPIXELSX)) /
                                                     ScreenPixelsPerInch(LOGPIXELSX)));
    return CreateFontIndirectW(&font);
}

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
    return text.substr(0, text.find(L'\0'));
}

}  // namespace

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
    return MetricsOf(printer, fonts.body).tmAveCharWidth * (m_grid->RowLabelWidth() + 6);
}

void GridPrintout::Layout(HDC printer, const PrinterFonts& fonts)
{
    m_lineHeight = std::max(static_cast<int>(1.4 * MetricsOf(printer, fonts.body).tmHeight), 1);
    m_titleHeight = MetricsOf(printer, fonts.title).tmHeight;
    m_rowLabelWidth = RowLabelWidth(printer, fonts);
    const float printerX = static_cast<float>(GetDeviceCaps(printer, LOGPIXELSX));
    const float screenX = static_cast<float>(ScreenPixelsPerInch(LOGPIXELSX));
    m_columnWidths.clear();
    const GridPane& pane = m_grid->Pane();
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
    const int pageRow = page / across;
    const int pageColumn = page - pageRow * across;
    const int inset =
        static_cast<int>(static_cast<int>(dc.GetDeviceCaps(LOGPIXELSX) / 25.4) * 0.5);
    const int titleBand = pageRow == 0 ? 2 * m_titleHeight : 0;
    const int firstRow = pageRow == 0 ? 0 : (pageRow - 1) * m_rows.perPage + m_rows.firstPage;
    const int pageRows = pageRow == 0 ? m_rows.firstPage : m_rows.perPage;
    const int endRow = std::min(firstRow + pageRows, m_grid->RowCount());
    const int printed = PrintedColumns();
    const PageColumnSpan& span = m_pageColumns[static_cast<std::size_t>(pageColumn)];
    const int labelWidth = pageColumn == 0 ? m_rowLabelWidth : 0;
    const int bodyTop = rect.top + titleBand;
    const HDC hdc = dc.GetHDC();

    const HPEN linePen = CreatePen(PS_DOT, 4, GridLineColour);
    const HPEN framePen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    const HGDIOBJ originalPen = SelectObject(hdc, linePen);
    const HGDIOBJ originalBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
    const HGDIOBJ originalFont = SelectObject(hdc, fonts.body);
    SetBkMode(hdc, TRANSPARENT);
    const bool lastDisabled = LastColumnDisabled();
    const int rowBase = m_grid->RowBase();
    const int columnBase = m_grid->ColumnBase();

    int x = rect.left + span.offset;
    int right = x;
    for (int display = span.first; display < std::min(span.end, printed); ++display) {
        const GridColumn& column = *m_grid->Pane().ColumnAt(display);
        const int width = m_columnWidths[static_cast<std::size_t>(display)];
        const int left = x;
        right = left + width;
        const int clippedLeft = std::max(left, static_cast<int>(rect.left));
        const int clippedRight = std::min(right, static_cast<int>(rect.right));
        if (m_printTitles && titleBand > 0) {
            SaveDC(hdc);
            IntersectClipRect(hdc, clippedLeft, rect.top, clippedRight, bodyTop);
            SelectObject(hdc, fonts.title);
            SetTextColor(hdc, RGB(0, 0, 0));
            SetTextAlign(hdc, TA_BASELINE);
            TextOutW(hdc, left + inset, rect.top + titleBand / 2, column.Title.CStr(),
                     static_cast<int>(column.Title.Length()));
            SelectObject(hdc, framePen);
            Rectangle(hdc, clippedLeft, rect.top, clippedRight, bodyTop);
            RestoreDC(hdc, -1);
        }
        SaveDC(hdc);
        IntersectClipRect(hdc, clippedLeft, bodyTop, clippedRight, rect.bottom);
        SetWindowOrgEx(hdc, -left, -bodyTop, nullptr);
        UniformRowPosCursor rows(firstRow + rowBase, rowBase, endRow + rowBase, rowBase, firstRow,
                                 m_lineHeight);
        int widest = 0;
        int furthest = 0;
        m_renderer->DrawCells(hdc, RECT{0, 0, width, rect.bottom - bodyTop}, rows,
                              column.Index + columnBase, columnBase, &widest, &furthest);
        RestoreDC(hdc, -1);
        if (!lastDisabled) {
            MoveToEx(hdc, right, bodyTop, nullptr);
            LineTo(hdc, right, bodyTop + (endRow - firstRow) * m_lineHeight);
        }
        x = right;
    }

    for (int row = firstRow; row < endRow; ++row) {
        const int bottom = bodyTop + (row - firstRow + 1) * m_lineHeight;
        MoveToEx(hdc, rect.left, bottom, nullptr);
        LineTo(hdc, lastDisabled ? std::max(right, static_cast<int>(rect.left) + labelWidth)
                                 : right,
               bottom);
        if (m_showRowLabels && pageColumn == 0) {
            const std::wstring label = LabelText(*m_grid, row);
            SelectObject(hdc, framePen);
            Rectangle(hdc, rect.left + 1, bottom - m_lineHeight + 1, rect.left + labelWidth - 1,
                      bottom - 1);
            SelectObject(hdc, linePen);
            SetTextAlign(hdc, TA_CENTER | TA_BOTTOM);
            TextOutW(hdc, rect.left + labelWidth / 2, bottom - inset, label.c_str(),
                     static_cast<int>(label.size()));
        }
    }
    SelectObject(hdc, originalFont);
    SelectObject(hdc, originalBrush);
    SelectObject(hdc, originalPen);
    DeleteObject(framePen);
    DeleteObject(linePen);
}

}  // namespace TVF_Grid

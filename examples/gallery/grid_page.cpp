#include "examples/gallery/grid_page.h"

#include <cwchar>
#include <string>

#include "examples/gallery/pages.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/messages.h"
#include "platform/win32/painting.h"
#include "tableview/event_grid_control.h"
#include "tableview/grid_column.h"
#include "tableview/grid_pane.h"
#include "tableview/row_numbers_pane.h"

namespace gallery {
namespace grid {

namespace {

// The table as a client gives it: headers in row 0 with flag 0x10, labels in column 0.
class TableClient final : public ITableDataManager {
public:
    explicit TableClient(const std::vector<std::vector<std::wstring>>& table) : m_table(table) {}

    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetCellText(LONG, LONG row, LONG column, IVSKString** text) override
    {
        const std::wstring* cell = Cell(row, column);
        *text = VSK::String(cell != nullptr ? *cell : std::wstring()).GetInterface();
        return cell != nullptr ? S_OK : E_FAIL;
    }
    HRESULT GetCellFlags(LONG, LONG row, LONG, ULONG* flags) override
    {
        *flags = row == 0 ? TableCellFlags::Header : 0;
        return S_OK;
    }
    HRESULT GetColumnCount(LONG, LONG* count) override
    {
        *count = m_table.empty() ? 0 : static_cast<LONG>(m_table.front().size());
        return S_OK;
    }
    HRESULT Reserved6(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT GetTitle(LONG, IVSKString** text) override
    {
        *text = VSK::String(L"Table").GetInterface();
        return S_OK;
    }

private:
    const std::wstring* Cell(LONG row, LONG column) const
    {
        if (row < 0 || column < 0 || row >= static_cast<LONG>(m_table.size())) return nullptr;
        const auto& cells = m_table[static_cast<std::size_t>(row)];
        return column < static_cast<LONG>(cells.size()) ? &cells[static_cast<std::size_t>(column)]
                                                        : nullptr;
    }

    const std::vector<std::vector<std::wstring>>& m_table;
};

// Draws each cell's text in the colours the grid gives it, until the table renderer exists.
class TextRenderer final : public TVF_Grid::GridRenderer {
public:
    explicit TextRenderer(TVF_Grid::GridControl& grid) : m_grid(grid) {}

    bool DrawCells(HDC, const RECT&, TVF_Grid::RowPosCursor&, int, int, int*, int*) override
    {
        return true;
    }
    void SetCellColours(HDC dc, int row, int rowBase, int column, int columnBase, int kind,
                        COLORREF accent) override
    {
        m_grid.SetCellColours(dc, row, rowBase, column, columnBase, kind, accent);
    }
    void DrawCell(HDC dc, const RECT& cell, int row, int rowBase, int column, int columnBase,
                  bool) override
    {
        const VSK::String text = m_grid.CellText(row - rowBase, column - columnBase);
        ExtTextOutW(dc, cell.left + 2, cell.top + 1, ETO_OPAQUE, &cell, text.CStr(),
                    static_cast<UINT>(std::wcslen(text.CStr())), nullptr);
    }

private:
    TVF_Grid::GridControl& m_grid;
};

}  // namespace

std::vector<std::vector<std::wstring>> SampleTable(int rows, int columns)
{
    std::vector<std::vector<std::wstring>> table;
    std::vector<std::wstring> header{L""};
    for (int c = 1; c <= columns; ++c) header.push_back(L"Value " + std::to_wstring(c));
    table.push_back(header);
    for (int r = 1; r <= rows; ++r) {
        std::vector<std::wstring> row{L"Loop " + std::to_wstring(r)};
        for (int c = 1; c <= columns; ++c)
            row.push_back(std::to_wstring(r * 10 + c) + L"." + std::to_wstring((r * c) % 10));
        table.push_back(row);
    }
    return table;
}

Picture DrawGrid(const Arguments& arguments)
{
    OWL::TWindow frame(nullptr, L"Grid");
    frame.Attr.Style = WS_POPUP | WS_VISIBLE;
    frame.Attr.X = frame.Attr.Y = 0;
    frame.Attr.W = arguments.width;
    frame.Attr.H = arguments.height;
    TVF_Grid::EventGridControl grid(&frame);
    grid.Attr.W = arguments.width;
    grid.Attr.H = arguments.height;
    grid.SetHasButtonStrip(arguments.buttonStrip);
    grid.SetWholeRowMode(arguments.wholeRows);
    TableClient client(arguments.table);
    TextRenderer renderer(grid);
    grid.SetDataSource(&client);
    grid.RowNumbersWindow().SetWidth(60);
    frame.Create();

    // The grid shows the client's rows and columns from 1: its headers are the titles.
    TVF_Grid::GridPane& pane = grid.Pane();
    pane.SetRenderer(&renderer);
    const int columns = arguments.table.empty() ? 0 : static_cast<int>(arguments.table[0].size());
    for (int c = 1; c < columns; ++c)
        pane.AppendColumn(std::make_unique<TVF_Grid::UniformGridColumn>(
            VSK::String(arguments.table[0][static_cast<std::size_t>(c)]), c - 1, 0xFFFFFFFFu,
            grid.BodyFont()));
    grid.SetRowCount(static_cast<int>(arguments.table.size()) - 1, 0);
    grid.Layout();
    grid.ScrollToRow(arguments.topRow + 1, 1);
    grid.ScrollToColumn(arguments.leftColumn + 1, 1);
    if (arguments.rowStart >= 0)
        grid.SetSelection({arguments.rowStart, arguments.rowEnd, arguments.columnStart,
                           arguments.columnEnd},
                          false);
    RedrawWindow(frame.GetHandle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    standin::pump_messages();

    Picture picture{standin::window_image(frame.GetHandle()), {}, 0, 0};
    const POINT origin = grid.Pane().ClientToScreen({0, 0});
    for (int c = pane.FirstVisibleColumn(); c < pane.ColumnCount(); ++c)
        picture.columnRights.push_back(origin.x + pane.ColumnAt(c)->Right() -
                                       pane.HorizontalOffset());
    picture.titleBottom = grid.TitleBandHeight();
    picture.rowNumbersRight = grid.RowNumberWidth();
    return picture;
}

}  // namespace grid

standin::Image GridPage(const PageOptions&)
{
    grid::Arguments arguments;
    arguments.table = grid::SampleTable(200, 12);
    arguments.rowStart = 52;
    arguments.rowEnd = 55;
    arguments.columnStart = 1;
    arguments.columnEnd = 3;
    arguments.topRow = 50;
    arguments.buttonStrip = true;
    return grid::DrawGrid(arguments).image;
}

}  // namespace gallery

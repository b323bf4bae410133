/*
 * Shows a table of texts in a grid, on the screen or on printed pages. Both DrawGrid and PrintGrid
 * build a GridScene, which wires a frame, a grid and a table renderer to two small adapters: one
 * serves the texts, the other a fixed column width. DrawGrid then paints and captures the frame,
 * while PrintGrid hands the scene's client and grid to a printout and collects its measurements.
 * The adapters are not reference counted, so the scene has to outlive their use.
 */
#include "examples/gallery/grid_page.h"

#include <filesystem>
#include <string>

#include "examples/gallery/pages.h"
#include "examples/gallery/page_scope.h"
#include "kymora/hostobjects/print_service.h"
#include "platform/win32/printing.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/messages.h"
#include "platform/win32/painting.h"
#include "tableview/event_grid_control.h"
#include "tableview/grid_column.h"
#include "tableview/grid_pane.h"
#include "tableview/row_numbers_pane.h"
#include "tableview/grid_printout.h"
#include "tableview/tvf_renderer.h"

namespace gallery {
namespace grid {

namespace {

// The table as a client gives it: headers in row 0 with flag 0x10, labels in column 0.
class TableClient final : public ITableDataManager, public ITableStoredRowInfo {
public:
    // Keeps a reference to the table, not a copy, so the caller's table must outlive the client.
    explicit TableClient(const std::vector<std::vector<std::wstring>>& table) : m_table(table) {}

    // Answers one interface and nulls the result for others, IUnknown included. The cast matters
    // because each base has its own address within the object.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_ITableStoredRowInfo ? static_cast<ITableStoredRowInfo*>(this)
                                                 : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    // The counts are constant because GridScene holds the client as a member: a Release must not
    // delete it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    // The text is set on failure too: a cell outside the table gives an empty string with E_FAIL,
    // while an empty cell within it gives S_OK.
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
    // The header row decides the width for the whole table, with the label column counted:
    // SampleTable(200, 12) gives 13 here and 201 rows below.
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
    HRESULT GetRowCount(LONG, LONG* count) override
    {
        *count = static_cast<LONG>(m_table.size());
        return S_OK;
    }

private:
    // Returns null outside the table. Negative indices are turned away before the casts to size_t,
    // which would make them huge, and the column is checked against its own row, so rows may be
    // shorter than the header.
    const std::wstring* Cell(LONG row, LONG column) const
    {
        if (row < 0 || column < 0 || row >= static_cast<LONG>(m_table.size())) return nullptr;
        const auto& cells = m_table[static_cast<std::size_t>(row)];
        return column < static_cast<LONG>(cells.size()) ? &cells[static_cast<std::size_t>(column)]
                                                        : nullptr;
    }

    const std::vector<std::vector<std::wstring>>& m_table;
};

// Every column 100 pixels wide at 96 dpi, as a table view's manager gives them before the user
// sizes one.
class ColumnWidths final : public ITableViewMgrInternal {
public:
    // Takes pixels already scaled to the DPI; GridScene does the scaling.
    explicit ColumnWidths(int width) : m_width(width) {}
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT MoveColumn(LONG, LONG, LONG) override { return E_NOTIMPL; }
    // Gives the one width whatever column is asked for.
    HRESULT GetColumnWidth(LONG, LONG, LONG* width) override
    {
        *width = m_width;
        return S_OK;
    }
    HRESULT SetColumnWidth(LONG, LONG, LONG) override { return E_NOTIMPL; }

private:
    int m_width;
};

}  // namespace

std::vector<std::vector<std::wstring>> SampleTable(int rows, int columns)
{
    std::vector<std::vector<std::wstring>> table;
    // The blank corner cell above the labels keeps "Value 1" in column 1.
    std::vector<std::wstring> header{L""};
    for (int c = 1; c <= columns; ++c) header.push_back(L"Value " + std::to_wstring(c));
    table.push_back(header);
    for (int r = 1; r <= rows; ++r) {
        std::vector<std::wstring> row{L"Loop " + std::to_wstring(r)};
        // The texts depend on the position alone, so each run gives the same table: row 2, column
        // 3 reads 23.6, from 2 * 10 + 3 and 2 * 3. The remainder keeps the decimal to one digit.
        for (int c = 1; c <= columns; ++c)
            row.push_back(std::to_wstring(r * 10 + c) + L"." + std::to_wstring((r * c) % 10));
        table.push_back(row);
    }
    return table;
}

namespace {

int Scaled(int pixels, unsigned dpi) { return MulDiv(pixels, static_cast<int>(dpi), 96); }

// A grid in a window over the table's client, drawn by a table renderer with 100-pixel columns.
class GridScene {
public:
    // Members are initialised in the order they are declared, so the frame exists when the grid
    // takes it as its parent. The client refers to arguments.table, so the arguments must outlive
    // the scene.
    explicit GridScene(const Arguments& arguments)
        : frame(nullptr, L"Grid"), grid(&frame), client(arguments.table),
          widths(Scaled(DefaultColumnWidth, arguments.dpi))
    {
        frame.Attr.Style = WS_POPUP | WS_VISIBLE;
        frame.Attr.X = frame.Attr.Y = 0;
        frame.Attr.W = Scaled(arguments.width, arguments.dpi);
        frame.Attr.H = Scaled(arguments.height, arguments.dpi);
        grid.Attr.W = frame.Attr.W;
        grid.Attr.H = frame.Attr.H;
        grid.SetHasButtonStrip(arguments.buttonStrip);
        grid.SetWholeRowMode(arguments.wholeRows);
        grid.SetDataSource(&client);
        // The same 8 goes to the renderer below and to the printout in PrintGrid; TableClient
        // ignores the first argument of its methods and answers alike for any value.
        grid.SetDataCookie(8);
        grid.SetRowLabelsFromRenderer(arguments.rowLabels);
        grid.RowNumbersWindow().SetWidth(Scaled(60, arguments.dpi));
        grid.Pane().SetRowHeight(Scaled(16, arguments.dpi));
        frame.Create();

        // The grid shows the client's rows and columns from 1: its headers are the titles.
        renderer = new TVF_Renderer(grid);
        // The scene's own reference, which keeps the pointer valid until the destructor releases
        // it.
        renderer->AddRef();
        grid.Pane().SetRenderer(renderer);
        // The client is passed twice because it implements both the data manager and the stored
        // row information. The columns are rebuilt once these sources are set, and scrolling waits
        // for the layout.
        renderer->SetSources(&widths, &client, &client, 8);
        renderer->RebuildColumns();
        grid.Layout();
        // topRow and leftColumn count from 0 and the scroll calls get one more: a topRow of 50 is
        // passed as 51.
        grid.ScrollToRow(arguments.topRow + 1, 1);
        grid.ScrollToColumn(arguments.leftColumn + 1, 1);
        // A negative rowStart, the default, leaves the grid without a selection.
        if (arguments.rowStart >= 0)
            grid.SetSelection({arguments.rowStart, arguments.rowEnd, arguments.columnStart,
                               arguments.columnEnd},
                              false);
    }
    // Takes the renderer out of the pane before giving up the scene's reference. This body runs
    // before the members are destroyed, so the grid and the client are still there.
    ~GridScene()
    {
        grid.Pane().SetRenderer(nullptr);
        renderer->Release();
    }
    // A copy would release the same renderer a second time, and its grid would still point to the
    // first scene's client.
    GridScene(const GridScene&) = delete;
    GridScene& operator=(const GridScene&) = delete;

    OWL::TWindow frame;
    TVF_Grid::EventGridControl grid;
    TableClient client;
    ColumnWidths widths;
    TVF_Renderer* renderer;
};

}  // namespace

Picture DrawGrid(const Arguments& arguments)
{
    GridScene scene(arguments);
    TVF_Grid::EventGridControl& grid = scene.grid;
    // RDW_UPDATENOW paints the frame and its children before the call returns; pumping then
    // handles messages still queued, so the capture comes after both.
    RedrawWindow(scene.frame.GetHandle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    standin::pump_messages();

    Picture picture{standin::window_image(scene.frame.GetHandle()), {}, 0, 0};
    const TVF_Grid::GridPane& pane = grid.Pane();
    // The frame is a borderless popup at (0, 0), so screen coordinates are also picture
    // coordinates.
    const POINT origin = pane.ClientToScreen({0, 0});
    // Starts at the first visible column and runs to the last one, so edges may lie beyond the
    // picture's right side. With the pane at x = 60, a column ending at 300 and an offset of 100,
    // the edge is at 260.
    for (int c = pane.FirstVisibleColumn(); c < pane.ColumnCount(); ++c)
        picture.columnRights.push_back(origin.x + pane.ColumnAt(c)->Right() -
                                       pane.HorizontalOffset());
    picture.titleBottom = grid.TitleBandHeight();
    picture.rowNumbersRight = grid.RowNumberWidth();
    return picture;
}

Printed PrintGrid(const Arguments& arguments, const PrintOptions& options)
{
    GridScene scene(arguments);
    auto* printout =
        new TVF_Grid::GridPrintout(nullptr, &scene.client, 8, &scene.grid,
                                   VSK::String(options.title), options.rowLabels, options.titles);
    // Held across Print, so that the page counts and sizes can still be read from the printout
    // afterwards; they must be read before the Release below.
    printout->AddRef();
    kymora::hostobjects::PrintService& service = kymora::hostobjects::print_service();
    service.set_output(options.pdf, options.pngPrefix, options.dpi);
    Printed printed;
    printed.result = service.Print(printout, 1);
    printed.pagesAcross = printout->PagesAcross();
    printed.pagesDown = printout->Rows().pagesDown;
    printed.lineHeight = printout->LineHeight();
    printed.titleHeight = printout->TitleHeight();
    printed.labelWidth = printout->LabelColumnWidth();
    printed.columnWidths = printout->ColumnWidths();
    printout->Release();
    // The service is shared, so this job's files and resolution are replaced before another caller
    // prints.
    service.set_output(L"", "", 600);
    printed.pages = standin::printed_pages();
    return printed;
}

}  // namespace grid

standin::Image GridPrintoutPage(const PageOptions& page)
{
    // The pages go to a folder of their own beside the gallery's; the gallery shows the first.
    const PageScope scope(page);
    const std::string folder = page.folder / "grid-printout";
    std::filesystem::create_directories(folder);
    grid::Arguments arguments;
    arguments.dpi = page.dpi;
    arguments.table = grid::SampleTable(300, 20);
    arguments.rowLabels = true;
    grid::PrintOptions options;
    options.dpi = 100;
    options.rowLabels = true;
    options.pdf = std::filesystem::path(folder + "/grid.pdf").wstring();
    options.pngPrefix = folder + "/page";
    // The picture comes back through the files: the page loaded below is the first PNG written
    // under this prefix.
    grid::PrintGrid(arguments, options);
    standin::Image first;
    standin::load_png(options.pngPrefix + "-1.png", first);
    return first;
}

standin::Image GridPage(const PageOptions& options)
{
    const PageScope scope(options);
    grid::Arguments arguments;
    arguments.dpi = options.dpi;
    arguments.table = grid::SampleTable(200, 12);
    // The end is exclusive, so rows 52, 53 and 54 are selected; with topRow at 50 they are the
    // third to fifth rows in view. Columns 1 and 2 are selected likewise.
    arguments.rowStart = 52;
    arguments.rowEnd = 55;
    arguments.columnStart = 1;
    arguments.columnEnd = 3;
    arguments.topRow = 50;
    arguments.buttonStrip = true;
    arguments.rowLabels = true;
    return grid::DrawGrid(arguments).image;
}

}  // namespace gallery

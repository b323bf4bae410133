/*
 * Checks what TVF_Renderer shows in a grid's cells, column titles and row labels, by drawing into
 * memory bitmaps and looking at pixels, widths and the client rows whose texts were read.
 * RendererFixture joins a client, a grid and a renderer; a test then changes the client's texts or
 * flags, and rebuilds the columns where titles are concerned. Client row 0 holds the captions and
 * client column 0 the row labels, so the grid's zero-based cell (r, c) comes from client cell (r +
 * 1, c + 1). Restricting the grid to a selection shifts the rows further.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "host/data_document_interfaces.h"
#include "kymora/document.h"
#include "kymora/hostobjects/host_document.h"
#include "platform/owl/color.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/painting.h"
#include "tableview/channel_names.h"
#include "tableview/grid_column.h"
#include "tableview/grid_pane.h"
#include "tableview/row_cursor.h"
#include "tableview/tests/grid_harness.h"
#include "tableview/tvf_renderer.h"

using grid_tests::GridHarness;
using grid_tests::GridSetup;

namespace {

// A client of ten rows under a header row and two columns beside the label column, drawn
// through a renderer of the main section.
struct RendererFixture {
    // The defaults give 11 − 1 = 10 grid rows and 3 − 1 = 2 grid columns.
    explicit RendererFixture(LONG rows = 11, LONG columns = 3)
    {
        harness.client.rowCount = rows;
        harness.client.columnCount = columns;
        // A caption is taken only from a cell of row 0 that carries this flag.
        for (LONG c = 0; c < columns; ++c) harness.client.flags[{0, c}] = TableCellFlags::Header;
        renderer = new TVF_Renderer(harness.grid());
        renderer->AddRef();
        harness.grid().Pane().SetRenderer(renderer);
        // The sources have to be in place before RebuildColumns, which takes the columns and
        // captions from them.
        renderer->SetSources(nullptr, &harness.client, &harness.client, 8);
        renderer->RebuildColumns();
    }
    ~RendererFixture()
    {
        // The harness is destroyed after this body, so the pane has to drop its pointer before the
        // renderer's reference goes.
        harness.grid().Pane().SetRenderer(nullptr);
        renderer->Release();
    }

    // The client rows of `column` whose texts one column pass reads, rows [first, end).
    std::vector<LONG> RowsRead(int column, int first, int end)
    {
        harness.client.logQueries = true;
        // Drops what earlier passes logged, so the answer covers this pass alone.
        harness.client.Clear();
        const HDC dc = CreateCompatibleDC(nullptr);
        const HBITMAP bitmap = CreateCompatibleBitmap(dc, 200, 400);
        const HGDIOBJ old = SelectObject(dc, bitmap);
        // The cursor counts rows from 1 with an exclusive end: rows [0, 3) become 1 to 4, each 16
        // pixels high.
        TVF_Grid::UniformRowPosCursor rows(first + 1, 1, end + 1, 1, 0, 16);
        int widest = 0, furthest = 0;
        renderer->DrawCells(dc, RECT{0, 0, 100, 400}, rows, column + 1, 1, &widest, &furthest);
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        harness.client.logQueries = false;
        return harness.client.TextRowsRead(column + 1);
    }

    GridHarness harness{GridSetup{10, {}, 400, 300}};
    TVF_Renderer* renderer;
};

}  // namespace

TEST(Renderer, FlagsTurnACellIntoTheTextItShows)
{
    RendererFixture fixture;
    auto names = std::make_shared<TVF_Grid::ChannelNames>();
    (*names)[3] = VSK::String(L"LV Pressure");
    fixture.harness.grid().SetChannelNames(names);
    using namespace TableCellFlags;
    // A channel cell's text is parsed as a key into the names: "3" finds its entry, while "7" and
    // "x" find nothing and stay blank. Disabled wins over that lookup, with a prompt on the screen
    // and nothing on paper. Indented puts three spaces before whatever is left, even when
    // HiddenValue has emptied the text.
    struct Case {
        const wchar_t* text;
        ULONG flags;
        bool printing;
        const wchar_t* shown;
    } cases[] = {
        {L"12.5", 0, false, L"12.5"},
        {L"12.5", HiddenValue, false, L""},
        {L"3", Channel | EditOnClick, false, L"LV Pressure"},
        {L"3", Channel, false, L""},  // a channel cell without 0x2 is blank
        {L"7", Channel | EditOnClick, false, L""},  // no such channel
        {L"x", Channel | EditOnClick, false, L""},  // not a number
        {L"3", Channel | EditOnClick | Disabled, false, L"<Select Channel>"},
        {L"3", Channel | EditOnClick | Disabled, true, L""},
        {L"Loop 1", Indented, false, L"   Loop 1"},
        {L"Loop 1", Indented | HiddenValue, false, L"   "},
        {L"12.5", Disabled, false, L"12.5"},
        {L"12.5", Disabled, true, L""},
        {L"12.5", Highlighted, true, L"12.5"},
    };
    for (const Case& c : cases) {
        // The printing state belongs to the grid and outlasts a case, so each case sets its own.
        fixture.harness.grid().SetPrinting(c.printing);
        const VSK::String shown = fixture.renderer->DrawnText({VSK::String(c.text), c.flags});
        EXPECT_STREQ(shown.CStr(), c.shown) << c.text << " " << std::hex << c.flags;
    }
}

TEST(Renderer, DisabledCellsAreGreyAndHeadersBold)
{
    RendererFixture fixture;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, 300, 40);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT cell{0, 0, 300, 20};
    const VSK::String text(L"Stroke volume");
    // Puts the previous font back after measuring, so the drawing below does not start with a font
    // left over from here.
    auto widthIn = [&](HFONT font) {
        const HGDIOBJ previous = SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.CStr(), static_cast<int>(text.Length()), &size);
        SelectObject(dc, previous);
        return size.cx;
    };
    const VSK::GuiFont bold(nullptr, 10, true);
    const int bodyWidth = widthIn(fixture.harness.grid().BodyFont());
    const int boldWidth = widthIn(bold.Font().GetHandle());
    // If both fonts gave the same width, the widths below could not tell which one was used.
    ASSERT_NE(bodyWidth, boldWidth);
    using namespace TableCellFlags;
    SetTextColor(dc, RGB(0, 0, 0));
    EXPECT_EQ(fixture.renderer->DrawCellText(dc, cell, text, Header), boldWidth);
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    // Disabled overrides Header: the body font replaces the bold one, and the grey stays set in
    // the device context afterwards.
    EXPECT_EQ(fixture.renderer->DrawCellText(dc, cell, text, Header | Disabled), bodyWidth);
    EXPECT_EQ(GetTextColor(dc), static_cast<COLORREF>(OWL::TColor::Gray));
    // HiddenValue also cancels the bold, but the width is that of the whole text: the emptying
    // seen in DrawnText does not happen here.
    EXPECT_EQ(fixture.renderer->DrawCellText(dc, cell, text, Header | HiddenValue), bodyWidth);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(Renderer, HighlightedCellsKeepTheirFillUnderTheText)
{
    RendererFixture fixture;
    fixture.harness.client.flags[{2, 1}] = TableCellFlags::Highlighted;
    // With no text there is no glyph near the probed pixel, and the fill has to appear for an
    // empty cell too.
    fixture.harness.client.texts[{2, 1}] = L"";
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's context, because a new memory context holds a monochrome bitmap and
    // one compatible with it could not keep the fill colour.
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 100);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    TVF_Grid::UniformRowPosCursor rows(1, 1, 4, 1, 0, 16);
    int widest = 0, furthest = 0;
    fixture.renderer->DrawCells(dc, RECT{0, 0, 100, 100}, rows, 1, 1, &widest, &furthest);
    // Client row 2 is the grid's second row: pixels 16 to 30.
    EXPECT_EQ(GetPixel(dc, 90, 24), RGB(230, 78, 28));
    // y = 8 lies in the first row, pixels 0 to 15, whose cell has no flag and stays white.
    EXPECT_EQ(GetPixel(dc, 90, 8), RGB(255, 255, 255));
    // Three rows of 16 pixels end at pixel 47, the last one inside, not the first one beyond.
    EXPECT_EQ(furthest, 3 * 16 - 1);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(Renderer, ColumnsFromTheClientWithCaptionsAndTheRowCount)
{
    RendererFixture fixture;
    fixture.harness.client.texts[{0, 2}] = L"EDV";
    fixture.harness.client.flags[{0, 1}] = 0;  // not a header: no caption
    // The fixture has already built the columns once, so the changed caption and flag need another
    // pass to reach the titles.
    fixture.renderer->RebuildColumns();
    TVF_Grid::GridPane& pane = fixture.harness.grid().Pane();
    ASSERT_EQ(pane.ColumnCount(), 2);
    EXPECT_EQ(fixture.renderer->ColumnEntryCount(), 2);
    EXPECT_STREQ(pane.ColumnAt(0)->Title.CStr(), L"");
    EXPECT_STREQ(pane.ColumnAt(1)->Title.CStr(), L"EDV");
    EXPECT_EQ(pane.ColumnAt(1)->Width, 100);
    EXPECT_EQ(fixture.harness.grid().RowCount(), 10);
    // Every column is drawn, the last one too, each from client row 1.
    EXPECT_EQ(fixture.RowsRead(0, 0, 3), (std::vector<LONG>{1, 2, 3}));
    EXPECT_EQ(fixture.RowsRead(1, 0, 3), (std::vector<LONG>{1, 2, 3}));
}

TEST(Renderer, WithoutClientColumnsOneEmptyColumnStands)
{
    // A count of 1 is the label column alone, which leaves the grid as little to show as a count
    // of 0.
    for (LONG columns : {0, 1}) {
        RendererFixture fixture(11, columns);
        TVF_Grid::GridPane& pane = fixture.harness.grid().Pane();
        ASSERT_EQ(pane.ColumnCount(), 1) << columns;
        EXPECT_EQ(pane.ColumnAt(0)->Width, 100);
        EXPECT_STREQ(pane.ColumnAt(0)->Title.CStr(), L"");
        // The placeholder column exists in the pane only. The renderer has no entry for it, so
        // drawing it reads no client text.
        EXPECT_EQ(fixture.renderer->ColumnEntryCount(), 0);
        EXPECT_TRUE(fixture.RowsRead(0, 0, 3).empty());
    }
}

namespace {

// Names and units go by client column number, so column 1 describes the grid's column 0. The
// counting is a constant because the object lives on the test's stack.
class DescribedColumns final : public IColumnDescription {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetColumnName(LONG column, IVSKString** name) override
    {
        *name = VSK::String(column == 1 ? L"ESP" : L"HR").GetInterface();
        return S_OK;
    }
    HRESULT GetColumnUnit(LONG column, IVSKString** unit) override
    {
        *unit = VSK::String(column == 1 ? L"mmHg" : L"").GetInterface();
        return S_OK;
    }
};

}  // namespace

TEST(Renderer, ColumnDescriptionsGiveNameAndUnit)
{
    RendererFixture fixture;
    DescribedColumns description;
    // Passes the table calls on to the client, except Reserved6, and answers a query for
    // IColumnDescription itself. That query is how the renderer gets from its data source to the
    // names and units.
    struct Source final : ITableDataManager {
        ITableDataManager* inner;
        IColumnDescription* description;
        HRESULT QueryInterface(REFIID iid, void** object) override
        {
            if (iid == IID_IColumnDescription) {
                *object = description;
                return S_OK;
            }
            return inner->QueryInterface(iid, object);
        }
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
        HRESULT GetCellText(LONG s, LONG r, LONG c, IVSKString** t) override
        {
            return inner->GetCellText(s, r, c, t);
        }
        HRESULT GetCellFlags(LONG s, LONG r, LONG c, ULONG* f) override
        {
            return inner->GetCellFlags(s, r, c, f);
        }
        HRESULT GetColumnCount(LONG s, LONG* n) override { return inner->GetColumnCount(s, n); }
        HRESULT Reserved6(LONG, LONG) override { return E_NOTIMPL; }
        HRESULT GetTitle(LONG s, IVSKString** t) override { return inner->GetTitle(s, t); }
    } source;
    source.inner = &fixture.harness.client;
    source.description = &description;
    fixture.renderer->SetSources(nullptr, &source, &fixture.harness.client, 8);
    fixture.renderer->RebuildColumns();
    TVF_Grid::GridPane& pane = fixture.harness.grid().Pane();
    ASSERT_EQ(pane.ColumnCount(), 2);
    // The unit follows the name in parentheses; the next column's empty unit leaves the name bare.
    EXPECT_STREQ(pane.ColumnAt(0)->Title.CStr(), L"ESP (mmHg)");
    EXPECT_STREQ(pane.ColumnAt(1)->Title.CStr(), L"HR");
}

TEST(Renderer, RowLabelsCarryTheirIndentAndANul)
{
    RendererFixture fixture;
    fixture.harness.client.texts[{3, 0}] = L"Loop 3";
    fixture.harness.client.flags[{3, 0}] = TableCellFlags::Indented;
    std::wostringstream label;
    fixture.renderer->WriteRowLabel(3, 1, label);
    // Three spaces, six characters and the closing NUL make 10; without the explicit length the
    // string would stop before the NUL.
    EXPECT_EQ(label.str(), std::wstring(L"   Loop 3\0", 10));
}

TEST(Renderer, PrintingDropsTrailingDisabledRowsAndDisabledColumns)
{
    RendererFixture fixture;
    // A row counts as disabled by its label cell in column 0, not by the cell being drawn.
    fixture.harness.client.flags[{4, 0}] = TableCellFlags::Disabled;
    fixture.harness.client.flags[{5, 0}] = TableCellFlags::Disabled;
    EXPECT_EQ(fixture.RowsRead(0, 0, 5), (std::vector<LONG>{1, 2, 3, 4, 5}));
    fixture.harness.grid().SetPrinting(true);
    EXPECT_EQ(fixture.RowsRead(0, 0, 5), (std::vector<LONG>{1, 2, 3}));
    // Client column 2 is the grid's column 1. One disabled cell in the first row under the header
    // takes the whole column out of the print.
    fixture.harness.client.flags[{1, 2}] = TableCellFlags::Disabled;  // the first row's cell
    EXPECT_TRUE(fixture.RowsRead(1, 0, 5).empty());
}

TEST(Renderer, RestrictingToTheSelectionShowsTheSelectedRows)
{
    RendererFixture fixture;
    TVF_Grid::EventGridControl& grid = fixture.harness.grid();
    fixture.renderer->RestoreRowRange();  // nothing remembered: nothing changes
    EXPECT_EQ(grid.RowCount(), 10);
    fixture.renderer->RestrictToSelection();  // no selection
    fixture.renderer->RestoreRowRange();
    EXPECT_EQ(grid.RowCount(), 10);

    // The block is zero-based with an exclusive end: 4, 5 and 6, so 7 − 4 = 3 rows.
    grid.SetSelection({4, 7, 0, 1}, false);  // grid rows 5-7, client rows 5-7
    fixture.renderer->RestrictToSelection();
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(fixture.RowsRead(0, 0, 3), (std::vector<LONG>{5, 6, 7}));
    std::wostringstream label;
    fixture.harness.client.texts[{5, 0}] = L"Loop 5";
    // Labels follow the restricted rows too: row 1 is now client row 5, and its six characters
    // plus the NUL make 7.
    fixture.renderer->WriteRowLabel(1, 1, label);
    EXPECT_EQ(label.str(), std::wstring(L"Loop 5\0", 7));
    fixture.renderer->RestoreRowRange();
    EXPECT_EQ(grid.RowCount(), 10);
    EXPECT_EQ(fixture.RowsRead(0, 0, 2), (std::vector<LONG>{1, 2}));

    // A suppressed selection restricts nothing, so all ten rows stay.
    grid.SetSelectionSuppressed(true);
    fixture.renderer->RestrictToSelection();
    EXPECT_EQ(grid.RowCount(), 10);
}

TEST(ChannelNames, TheDocumentsChannelTitlesByIndex)
{
    // A null document gives an empty map, not a null pointer, so the result can be used without a
    // check.
    EXPECT_TRUE(VSK::CollectIndexedStrings(nullptr)->empty());

    auto empty = kymora::hostobjects::HostDocument::create(std::make_shared<kymora::Document>());
    const auto none = VSK::CollectIndexedStrings(static_cast<IDataDocument*>(empty.Get()));
    // A document without channels still gives one entry, an empty name at index 0, so a size of 1
    // does not prove there is a channel.
    ASSERT_EQ(none->size(), 1u);
    EXPECT_STREQ(none->at(0).CStr(), L"");

    auto data = std::make_shared<kymora::Document>();
    // The indices follow the order of adding, from 0, which is why the cell text "1" below shows
    // the second channel.
    data->add_channel(L"LV Pressure", L"mmHg");
    data->add_channel(L"LV Volume", L"uL");
    auto document = kymora::hostobjects::HostDocument::create(data);
    const auto names = VSK::CollectIndexedStrings(static_cast<IDataDocument*>(document.Get()));
    ASSERT_EQ(names->size(), 2u);
    EXPECT_STREQ(names->at(0).CStr(), L"LV Pressure");
    EXPECT_STREQ(names->at(1).CStr(), L"LV Volume");

    RendererFixture fixture;
    fixture.harness.grid().SetChannelNames(names);
    const VSK::String shown = fixture.renderer->DrawnText(
        {VSK::String(L"1"), TableCellFlags::Channel | TableCellFlags::EditOnClick});
    EXPECT_STREQ(shown.CStr(), L"LV Volume");
}

/*
 * Checks what a table renderer hands over when a section leaves the grid, either as separated text
 * or as a block of cells in a data pad sheet. A fixture joins the renderer to a harness client
 * that supplies flags and texts, and a test may change single entries there before it copies.
 * Expected values are whole strings or sheet rows, so a stray separator or line end fails too. The
 * cancel tests pass a progress object that asks for a stop at a chosen report.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/vazor_interfaces.h"
#include "kymora/hostobjects/davo_raz_sheet.h"
#include "platform/win32/last_error.h"
#include "platform/win32/memory_status.h"
#include "tableview/tests/grid_harness.h"
#include "tableview/tvf_renderer.h"

using grid_tests::GridHarness;
using grid_tests::GridSetup;

namespace {

// A progress object that stops the work at its n-th percentage (never when 0).
class StoppingProgress final : public IHostProgressIndicator {
public:
    // Hands out the pointer without counting, because the tests keep this object on the stack;
    // AddRef and Release return a constant and delete nothing.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IHostProgressIndicator || iid == IID_IUnknown ? this : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT SetText(IVSKString* text) override
    {
        texts.push_back(text->GetText());
        return S_OK;
    }
    LONG ReportPercentage(LONG percent) override
    {
        percentages.push_back(percent);
        // The report is counted before the comparison, so the count is at least 1 and a stopAt of
        // 0 matches no report. With stopAt 2 the second call returns 1 and the others 0.
        return static_cast<int>(percentages.size()) == stopAt ? 1 : 0;
    }
    int stopAt = 0;
    std::vector<LONG> percentages;
    std::vector<std::wstring> texts;
};

// A section of `rows` rows under its header, label column 0 and `columns` − 1 value columns:
// headers "H1".., labels "L1".., cells "rRcC".
struct TransferFixture {
    TransferFixture(LONG rows, LONG columns)
    {
        // One row more than asked for, because client row 0 is the header and data rows start at
        // 1.
        harness.client.rowCount = rows + 1;
        harness.client.columnCount = columns;
        for (LONG c = 0; c < columns; ++c) {
            harness.client.flags[{0, c}] = TableCellFlags::Header;
            harness.client.texts[{0, c}] = L"H" + std::to_wstring(c);
        }
        for (LONG r = 1; r <= rows; ++r) harness.client.texts[{r, 0}] = L"L" + std::to_wstring(r);
        renderer = new TVF_Renderer(harness.grid());
        renderer->AddRef();
        // The sources must be set before the columns are rebuilt, since RebuildColumns reads the
        // column count, captions and row extent from them. Without a width source the columns get
        // the default width.
        renderer->SetSources(nullptr, &harness.client, &harness.client, 8);
        renderer->RebuildColumns();
    }
    // The body runs before the harness member is destroyed, so the reference is given up while the
    // grid and client still exist.
    ~TransferFixture() { renderer->Release(); }

    // A default row range stands for the whole section.
    std::wstring Copy(bool leading, bool header, TVF_Renderer::RowRange rows = {},
                      IUnknown* progress = nullptr, const wchar_t* separator = L"\t")
    {
        std::wostringstream out;
        renderer->CopyAsText(out, leading, header, VSK::String(separator), rows, progress);
        return out.str();
    }

    // Starts with no rows and no columns; RebuildColumns fills in both from the client.
    GridHarness harness{GridSetup{0, {}, 400, 300}};
    TVF_Renderer* renderer;
};

}  // namespace

TEST(TableText, LinesOfSeparatedCellsEndedByCrLf)
{
    TransferFixture fixture(2, 3);
    EXPECT_EQ(fixture.Copy(false, false), L"r1c1\tr1c2\r\nr2c1\tr2c2\r\n");
    EXPECT_EQ(fixture.Copy(true, true, {}, nullptr, L";"),
              L"H0;H1;H2\r\nL1;r1c1;r1c2\r\nL2;r2c1;r2c2\r\n");
}

TEST(TableText, HeaderLineOnlyFromHeaderCellsAndTextsUnquoted)
{
    TransferFixture fixture(1, 4);
    // Column 2 loses its header flag, so its caption is empty, yet its separator stays and H3
    // remains above its own cells.
    fixture.harness.client.flags[{0, 2}] = 0;
    fixture.harness.client.texts[{1, 1}] = L"a\tb";
    fixture.harness.client.texts[{1, 2}] = L"say \"x\"\r\nnext";
    fixture.harness.client.texts[{1, 3}] = L" 1,5 ";
    EXPECT_EQ(fixture.Copy(false, true),
              L"H1\t\tH3\r\na\tb\tsay \"x\"\r\nnext\t 1,5 \r\n");
}

TEST(TableText, OneColumnLinesHaveNoSeparator)
{
    TransferFixture fixture(2, 2);
    EXPECT_EQ(fixture.Copy(false, true), L"H1\r\nr1c1\r\nr2c1\r\n");
}

TEST(TableText, ChannelAndDisabledCells)
{
    TransferFixture fixture(1, 4);
    auto names = std::make_shared<TVF_Grid::ChannelNames>();
    (*names)[3] = VSK::String(L"LVP");
    fixture.harness.grid().SetChannelNames(names);
    using namespace TableCellFlags;
    // The number 3 is looked up among the channel names and copied as LVP. The text of the next
    // cell is no number, so that cell comes out empty, as does the disabled one; their separators
    // remain.
    fixture.harness.client.texts[{1, 1}] = L"3";
    fixture.harness.client.flags[{1, 1}] = Channel;
    fixture.harness.client.texts[{1, 2}] = L"three";
    fixture.harness.client.flags[{1, 2}] = Channel | EditOnClick;
    fixture.harness.client.flags[{1, 3}] = Disabled;
    EXPECT_EQ(fixture.Copy(false, false), L"LVP\t\t\r\n");
}

TEST(TableText, RowRangesAndTheSelectionsColumns)
{
    TransferFixture fixture(5, 4);
    // Rows 2 to 3 of the grid, zero-based: client rows 3 and 4.
    EXPECT_EQ(fixture.Copy(false, false, {2, 0, 4, 0}), L"r3c1\tr3c2\tr3c3\r\nr4c1\tr4c2\tr4c3\r\n");
    // An end past the section's rows stops at its last row.
    EXPECT_EQ(fixture.Copy(false, false, {4, 0, 40, 0}), L"r5c1\tr5c2\tr5c3\r\n");
    // A valid selection limits even a whole-table copy to its columns.
    fixture.harness.grid().SetSelection({0, 1, 1, 3}, false);
    // The end column is exclusive and grid column 0 is client column 1, so grid columns 1 and 2
    // are client columns 2 and 3. The selection's own single row does not limit the copy.
    EXPECT_EQ(fixture.Copy(false, true), L"H2\tH3\r\nr1c2\tr1c3\r\nr2c2\tr2c3\r\nr3c2\tr3c3\r\n"
                                         L"r4c2\tr4c3\r\nr5c2\tr5c3\r\n");
    // With the label column included, the selection's columns are shifted past it.
    EXPECT_EQ(fixture.Copy(true, false, {0, 0, 1, 0}), L"r1c2\tr1c3\r\n");
    fixture.harness.grid().SetSelectionSuppressed(true);
    EXPECT_EQ(fixture.Copy(false, false, {0, 0, 1, 0}), L"r1c1\tr1c2\tr1c3\r\n");
}

TEST(TableText, ACancelKeepsTheRowsWrittenAndNoProgressRunsToTheEnd)
{
    TransferFixture fixture(4, 2);
    StoppingProgress progress;
    progress.stopAt = 2;
    // The stop is asked for after row 2 is written, so that row stays in the text.
    EXPECT_EQ(fixture.Copy(false, false, {}, &progress), L"r1c1\r\nr2c1\r\n");
    // Percentages of the rows done out of the section's five: 1 and 2 rows.
    EXPECT_EQ(progress.percentages, (std::vector<LONG>{20, 40}));
    // The second report asks for the stop, so no text follows for 40 percent.
    EXPECT_EQ(progress.texts, (std::vector<std::wstring>{L"20 %"}));
    EXPECT_EQ(fixture.Copy(false, false, {}, nullptr), L"r1c1\r\nr2c1\r\nr3c1\r\nr4c1\r\n");
}

namespace {

// A sheet whose rows [0, filled) hold a cell each, in columns that move along the row.
kymora::hostobjects::DavoRazSheet* SheetWithRows(LONG filled)
{
    // The caller owns the sheet and has to release it.
    auto* sheet = new kymora::hostobjects::DavoRazSheet;
    for (LONG row = 0; row < filled; ++row) {
        BSTR text = SysAllocString(L"x");
        // The column is the row number modulo 26, so row 27 uses column 1 and the filled rows
        // cannot be found by looking at one column.
        sheet->SetCellText(0, 0, row, row % 26, text, VARIANT_TRUE);
        SysFreeString(text);
    }
    return sheet;
}

std::vector<std::wstring> SheetRow(const kymora::hostobjects::DavoRazSheet& sheet, LONG row,
                                   LONG columns)
{
    std::vector<std::wstring> cells;
    for (LONG c = 0; c < columns; ++c) cells.push_back(sheet.Cell(row, c));
    return cells;
}

struct MemoryReset {
    // Runs however the test ends, so changed memory values do not reach later tests.
    ~MemoryReset() { standin::reset_memory_status(); }
};

}  // namespace

TEST(DataPad, ABlockGoesBelowTheSheetsRowsAfterOneEmptyRow)
{
    TransferFixture fixture(2, 3);
    fixture.harness.client.flags[{2, 2}] = TableCellFlags::Disabled;  // kept in the Davo Raz
    auto* empty = SheetWithRows(0);
    EXPECT_EQ(fixture.renderer->AddToDataPad(empty, false, true, {}, nullptr), S_OK);
    // The blank row is kept even in an empty sheet: the header goes to row 1 and the data to rows
    // 2 and 3, hence 4 used rows.
    EXPECT_EQ(SheetRow(*empty, 0, 3), (std::vector<std::wstring>{L"", L"", L""}));
    EXPECT_EQ(SheetRow(*empty, 1, 3), (std::vector<std::wstring>{L"H1", L"H2", L""}));
    EXPECT_EQ(SheetRow(*empty, 2, 3), (std::vector<std::wstring>{L"r1c1", L"r1c2", L""}));
    EXPECT_EQ(SheetRow(*empty, 3, 3), (std::vector<std::wstring>{L"r2c1", L"r2c2", L""}));
    EXPECT_EQ(empty->UsedRows(), 4);
    empty->Release();

    auto* used = SheetWithRows(10);
    EXPECT_EQ(fixture.renderer->AddToDataPad(used, true, false, {}, nullptr), S_OK);
    // Rows 0 to 9 are filled, so row 10 stays blank and the two data rows land in 11 and 12.
    EXPECT_EQ(used->Cell(10, 0), L"");
    EXPECT_EQ(SheetRow(*used, 11, 3), (std::vector<std::wstring>{L"L1", L"r1c1", L"r1c2"}));
    EXPECT_EQ(used->UsedRows(), 13);
    used->Release();
}

TEST(DataPad, WithoutMemoryOrWithAFailingCallNothingIsWritten)
{
    MemoryReset reset;
    TransferFixture fixture(2, 3);
    auto* sheet = SheetWithRows(0);
    // (2 rows + 1) × 2 columns × 20 bytes = 120 bytes wanted.
    standin::set_available_virtual_memory(119);
    // One byte short is refused before the first cell is written.
    EXPECT_EQ(fixture.renderer->AddToDataPad(sheet, false, true, {}), E_OUTOFMEMORY);
    EXPECT_EQ(sheet->UsedRows(), 0);
    // When the memory query itself fails, its Win32 error comes back as an HRESULT, although 120
    // bytes would be enough.
    standin::fail_memory_calls(ERROR_NOT_ENOUGH_MEMORY);
    standin::set_available_virtual_memory(120);
    EXPECT_EQ(fixture.renderer->AddToDataPad(sheet, false, true, {}),
              HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(sheet->UsedRows(), 0);
    standin::fail_memory_calls(0);
    EXPECT_EQ(fixture.renderer->AddToDataPad(sheet, false, true, {}), S_OK);
    EXPECT_EQ(sheet->UsedRows(), 4);
    sheet->Release();
}

TEST(DataPad, ACancelKeepsTheRowsWritten)
{
    TransferFixture fixture(4, 2);
    auto* sheet = SheetWithRows(0);
    StoppingProgress progress;
    progress.stopAt = 1;
    // A cancel is no error: the result is S_OK, and the one row written so far stays below the
    // blank row 0.
    EXPECT_EQ(fixture.renderer->AddToDataPad(sheet, false, false, {}, &progress), S_OK);
    EXPECT_EQ(sheet->Cell(1, 0), L"r1c1");
    EXPECT_EQ(sheet->UsedRows(), 2);
    sheet->Release();
}

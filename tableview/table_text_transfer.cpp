/*
 * Turns a renderer's cells into text for two destinations: separated lines on a wide stream, and
 * cells of a Davo Raz sheet. Both start from PlanTransfer, which reduces the requested rows and
 * the grid's selected columns to one window in client numbering, and then walk that window row by
 * row. The sheet path also checks memory before it writes and looks for a free place below what is
 * there. Progress is reported between rows, and a stop by the user ends the walk but keeps the
 * rows already written.
 */
#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>

#include "host/com_helpers.h"
#include "host/host_progress.h"
#include "host/vazor_interfaces.h"
#include "platform/com/com_ptr.h"
#include "platform/win32/last_error.h"
#include "platform/win32/memory_status.h"
#include "tableview/record_data_pixmap.h"
#include "tableview/tvf_renderer.h"

// The rows and columns a copy or a Davo Raz transfer walks, in client numbering.
struct TVF_Renderer::Transfer {
    LONG rowCount = 0;     // the section's, header included
    LONG firstRow = 0;     // client rows [firstRow, endRow)
    LONG endRow = 0;
    LONG firstColumn = 0;  // client columns firstColumn + [columnStart, columnEnd)
    LONG columnStart = 0;
    LONG columnEnd = 0;
};

namespace {

// Davo Raz rows end here; a transfer neither looks nor writes further.
constexpr LONG DataPadRowLimit = 0x100000;
// A row counts as empty on the strength of these columns alone; text further right is not looked
// at.
constexpr LONG DataPadScannedColumns = 26;
constexpr std::uint64_t DataPadBytesPerCell = 20;

// Call it directly after the failing function, before anything else can change the thread's last
// error. An error of 0 would convert to S_OK, so it becomes E_FAIL and the result is a failure in
// either case.
HRESULT LastSystemError()
{
    const DWORD error = GetLastError();
    return error != 0 ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

// S_OK when the process can hold `cells` more cells, after trimming its working set.
HRESULT CheckMemoryForCells(std::uint64_t cells)
{
    // Passing -1 for both limits asks Windows to take as many pages as possible out of the working
    // set.
    if (!SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1),
                                  static_cast<SIZE_T>(-1)))
        return LastSystemError();
    // GlobalMemoryStatusEx fails unless dwLength holds the structure's size beforehand.
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return LastSystemError();
    // The figure compared is the process's free address space: 1,000,000 cells need 20,000,000
    // bytes.
    return status.ullAvailVirtual >= cells * DataPadBytesPerCell ? S_OK : E_OUTOFMEMORY;
}

// Stops at the first cell with text. The pointer starts out null, so a call that delivers nothing
// counts as an empty cell.
bool DataPadRowEmpty(IDavoRazSheet& sheet, LONG row)
{
    for (LONG column = 0; column < DataPadScannedColumns; ++column) {
        BSTR text = nullptr;
        sheet.GetCellText(0, 0, row, column, &text);
        const bool empty = text == nullptr || *text == L'\0';
        // The text is tested before it is freed; SysFreeString accepts null.
        SysFreeString(text);
        if (!empty) return false;
    }
    return true;
}

// The first empty row after an empty row: one empty row stays between blocks.
LONG DataPadTargetRow(IDavoRazSheet& sheet)
{
    // With rows 0 to 2 filled and the rest empty, row 3 sets previousEmpty and row 4 is the
    // answer. On an empty sheet the answer is row 1, not row 0. If no such pair of rows exists the
    // result is DataPadRowLimit, which WriteToDataPad takes as no room.
    bool previousEmpty = false;
    LONG row = 0;
    for (; row < DataPadRowLimit; ++row) {
        const bool empty = DataPadRowEmpty(sheet, row);
        if (empty && previousEmpty) break;
        previousEmpty = empty;
    }
    return row;
}

// The BSTR belongs to this function and is freed once the sheet has been called.
void WriteDataPadCell(IDavoRazSheet& sheet, LONG row, LONG column, const VSK::String& text)
{
    BSTR value = SysAllocString(text.CStr());
    sheet.SetCellText(0, 0, row, column, value, VARIANT_TRUE);
    SysFreeString(value);
}

// Reports the percentage of rows done when it changes; answers false when the user stops.
// Without a progress object nothing is shown and nothing stops.
bool ReportRowsDone(IHostProgressIndicator* progress, LONG done, LONG rowCount, LONG& last)
{
    // A row count of 0 would divide by zero below.
    if (progress == nullptr || rowCount <= 0) return true;
    // The product is a double, so large row counts cannot overflow a LONG. The fraction is
    // dropped: 1 row of 3 gives 33.
    const LONG percent = static_cast<LONG>(done * 100.0 / rowCount);
    // The progress object is called only when the whole percentage moves, so a stop is noticed at
    // such a change and not at every row.
    if (percent == last) return true;
    last = percent;
    if (progress->ReportPercentage(percent) != 0) return false;
    const VSK::String text(std::to_wstring(percent) + L" %");
    ComPtr<IVSKString> value;
    value.Attach(text.GetInterface());
    progress->SetText(value.Get());
    return true;
}

// A field as RFC 4180 writes it: in quotes, its quotes doubled, when it holds the separator, a
// quote or a line break; as it is otherwise.
void WriteCsvField(std::wostream& out, std::wstring_view field, std::wstring_view separator)
{
    // An empty separator would be found at position 0 of any field, hence the test before the
    // search. With ";" as separator, 1,5 stays bare, while a"b is written as "a""b".
    const bool quoted = (!separator.empty() && field.find(separator) != std::wstring_view::npos) ||
                        field.find_first_of(L"\"\r\n") != std::wstring_view::npos;
    if (!quoted) {
        out << field;
        return;
    }
    out << L'"';
    for (const wchar_t character : field) {
        if (character == L'"') out << L'"';
        out << character;
    }
    out << L'"';
}

}  // namespace

// Rows in a RowRange are a position less its own offset, counted from the first row after
// m_rowOffset. A negative number anywhere in the range selects the whole section. With m_rowOffset
// 1 and 11 rows that gives {1, 1, 11, 1}, so rows [0, 10) and client rows [1, 11). Without a row
// map the extent stays 0 and the plan has no rows.
TVF_Renderer::Transfer TVF_Renderer::PlanTransfer(bool leadingColumns, const RowRange& rows) const
{
    Transfer plan;
    if (m_rowSource != nullptr) m_rowSource->GetRowCount(m_section, &plan.rowCount);
    RowRange range = rows;
    if (range.start < 0 || range.startOffset < 0 || range.end < 0 || range.endOffset < 0)
        range = {m_rowOffset, m_rowOffset, plan.rowCount, m_rowOffset};
    if (range.start - range.startOffset < plan.rowCount &&
        range.end - range.endOffset > plan.rowCount)
        range = {range.start, range.startOffset, m_rowOffset + plan.rowCount, m_rowOffset};

    // The row map bounds the walk: rows past the section's are not the client's.
    std::int64_t extent = 0;
    if (m_rowMap != nullptr) m_rowMap->GetTotalExtent(&extent);
    const LONG first = std::max<LONG>(range.start - range.startOffset, 0);
    const LONG end = static_cast<LONG>(std::min<std::int64_t>(range.end - range.endOffset, extent));
    plan.firstRow = m_rowOffset + first;
    // An end before the start is raised to the start, so the plan is empty instead of running
    // backwards.
    plan.endRow = m_rowOffset + std::max(end, first);

    plan.firstColumn = leadingColumns ? 0 : m_leadingColumns;
    LONG columns = 0;
    if (m_cellSource != nullptr) m_cellSource->GetColumnCount(m_section, &columns);
    plan.columnEnd = std::max<LONG>(columns - plan.firstColumn, 0);
    const TVF_Grid::GridBlock& block = m_grid.Selection().Block;
    // The block counts columns after the leading ones. With one leading column and block [2, 4),
    // the plan holds 3 to 5 from client column 0, or 2 to 4 from client column 1; both name client
    // columns 3 and 4.
    if (block.IsValid() && !m_grid.SelectionSuppressed()) {
        const LONG shift = leadingColumns ? m_leadingColumns : 0;
        plan.columnStart = block.ColumnStart + shift;
        plan.columnEnd = block.ColumnEnd + shift;
    }
    return plan;
}

// The disabled test comes before the channel lookup. Copied text leaves disabled cells blank,
// while a transfer to Davo Raz keeps them.
VSK::String TVF_Renderer::TransferredText(LONG row, LONG column, bool keepDisabled) const
{
    const Cell cell = ReadCell(row, column);
    if (cell.text.IsEmpty()) return cell.text;
    if ((cell.flags & TableCellFlags::Disabled) != 0 && !keepDisabled) return VSK::String();
    if ((cell.flags & TableCellFlags::Channel) != 0) return ChannelName(cell.text);
    return cell.text;
}

// A column whose cell in client row 0 is not flagged as a header gives an empty text, so the later
// columns keep their places.
VSK::String TVF_Renderer::HeaderText(LONG column) const
{
    if ((ReadFlags(0, column) & TableCellFlags::Header) == 0) return VSK::String();
    return ReadCell(0, column).text;
}

void TVF_Renderer::CopyAsText(std::wostream& out, bool leadingColumns, bool headerLine,
                              const VSK::String& separator, const RowRange& rows,
                              FieldQuoting quoting)
{
    ComPtr<IUnknown> progress;
    Tavrin::CreateHostProgress(progress.ReleaseAndGetAddressOf(), VSK::String(),
                               VSK::String(L"Copying"), VSK::String());
    CopyAsText(out, leadingColumns, headerLine, separator, rows, progress.Get(), quoting);
}

void TVF_Renderer::CopyAsText(std::wostream& out, bool leadingColumns, bool headerLine,
                              const VSK::String& separator, const RowRange& rows,
                              IUnknown* progressObject, FieldQuoting quoting)
{
    static LONG lastPercent = -1;
    const Transfer plan = PlanTransfer(leadingColumns, rows);
    const auto progress =
        MOX::Query<IHostProgressIndicator>(progressObject, IID_IHostProgressIndicator);
    auto writeLine = [&](auto textOf) {
        std::wostringstream line;
        for (LONG c = plan.columnStart; c < plan.columnEnd; ++c) {
            const VSK::String text = textOf(plan.firstColumn + c);
            if (quoting == FieldQuoting::Csv)
                WriteCsvField(line, text.CStr(), separator.CStr());
            else
                line << text.CStr();
            // The last column ends the line instead of adding a separator. A plan without columns
            // writes nothing, not even the line break.
            line << (c + 1 < plan.columnEnd ? separator.CStr() : L"\r\n");
        }
        out << line.str();
    };
    if (headerLine) writeLine([&](LONG column) { return HeaderText(column); });
    for (LONG row = plan.firstRow; row < plan.endRow; ++row) {
        writeLine([&](LONG column) { return TransferredText(row, column, false); });
        // Progress counts from the section's first row, not the plan's. With m_rowOffset 1 and 101
        // rows, finishing client row 50 is 50 of 101, shown as 49 %. The last row is not reported.
        if (row + 1 < plan.endRow &&
            !ReportRowsDone(progress.Get(), row + 1 - m_rowOffset, plan.rowCount, lastPercent))
            return;
    }
}

// Memory is checked before the progress object is created, so a refusal shows none. S_OK is also
// the answer when the user stops midway or the sheet runs out of rows.
HRESULT TVF_Renderer::AddToDataPad(IDavoRazSheet* sheet, bool leadingColumns, bool headerRows,
                                   const RowRange& rows)
{
    if (sheet == nullptr) return E_POINTER;
    const Transfer plan = PlanTransfer(leadingColumns, rows);
    const HRESULT memory = CheckMemoryFor(plan);
    if (FAILED(memory)) return memory;
    ComPtr<IUnknown> progress;
    Tavrin::CreateHostProgress(progress.ReleaseAndGetAddressOf(), VSK::String(),
                               VSK::String(L"Adding to Davo Raz"), VSK::String());
    WriteToDataPad(*sheet, plan, headerRows, progress.Get());
    return S_OK;
}

HRESULT TVF_Renderer::AddToDataPad(IDavoRazSheet* sheet, bool leadingColumns, bool headerRows,
                                   const RowRange& rows, IUnknown* progress)
{
    if (sheet == nullptr) return E_POINTER;
    const Transfer plan = PlanTransfer(leadingColumns, rows);
    const HRESULT memory = CheckMemoryFor(plan);
    if (FAILED(memory)) return memory;
    WriteToDataPad(*sheet, plan, headerRows, progress);
    return S_OK;
}

// An upper estimate: one row more than planned, which leaves room for the header, and all columns
// from firstColumn on, even if fewer are selected. Ten rows of five columns count as 55 cells.
HRESULT TVF_Renderer::CheckMemoryFor(const Transfer& plan) const
{
    LONG columns = 0;
    if (m_cellSource != nullptr) m_cellSource->GetColumnCount(m_section, &columns);
    const std::uint64_t rows = static_cast<std::uint64_t>(plan.endRow - plan.firstRow + 1);
    return CheckMemoryForCells(
        rows * static_cast<std::uint64_t>(std::max<LONG>(columns - plan.firstColumn, 0)));
}

void TVF_Renderer::WriteToDataPad(IDavoRazSheet& sheet, const Transfer& plan, bool headerRows,
                                  IUnknown* progressObject) const
{
    static LONG lastPercent = -1;
    const auto progress =
        MOX::Query<IHostProgressIndicator>(progressObject, IID_IHostProgressIndicator);
    // Searched once; the rows that follow are written one below the other without testing whether
    // they are free.
    LONG target = DataPadTargetRow(sheet);
    auto writeRow = [&](auto textOf) {
        // Subtracting columnStart puts the first transferred column in the sheet's column 0,
        // wherever the selection began.
        for (LONG c = plan.columnStart; c < plan.columnEnd; ++c)
            WriteDataPadCell(sheet, target, c - plan.columnStart, textOf(plan.firstColumn + c));
        ++target;
    };
    if (headerRows && target < DataPadRowLimit)
        writeRow([&](LONG column) { return HeaderText(column); });
    for (LONG row = plan.firstRow; row < plan.endRow && target < DataPadRowLimit; ++row) {
        writeRow([&](LONG column) { return TransferredText(row, column, true); });
        if (row + 1 < plan.endRow &&
            !ReportRowsDone(progress.Get(), row + 1 - m_rowOffset, plan.rowCount, lastPercent))
            return;
    }
}

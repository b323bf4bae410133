/*
 * Draws the cells of one table section in a grid and keeps the grid's columns and row count in
 * step with the client's data. SetSources comes first and creates the row map; RebuildColumns then
 * replaces the columns and sets the row count from the map's extent. DrawCells paints one column
 * at a time: it places the rows through the map, reads text and flags, settles the text to show
 * and draws it. Grid and client coordinates differ by the row offset and the leading columns, and
 * RestrictToSelection moves that row offset until RestoreRowRange puts it back.
 */
#include "tableview/tvf_renderer.h"

#include <algorithm>
#include <cwchar>
#include <locale>
#include <sstream>

#include "platform/owl/color.h"
#include "platform/win32/gdi_text.h"
#include "platform/win32/painting.h"
#include "tableview/grid_column.h"
#include "tableview/grid_pane.h"
#include "tableview/tvf_pixmap.h"

namespace {

constexpr COLORREF HighlightFill = RGB(230, 78, 28);
const wchar_t* const SelectChannelText = L"<Select Channel>";
const wchar_t* const IndentText = L"   ";

bool Has(ULONG flags, ULONG bit) { return (flags & bit) != 0; }

}  // namespace

// The grid's bases become the distance to client coordinates: with a row offset of 1, grid row 0
// is client row 1.
TVF_Renderer::TVF_Renderer(TVF_Grid::EventGridControl& grid)
    : m_grid(grid),
      m_headerFont(nullptr, 10, true),
      m_rowOffset(grid.RowBase()),
      m_leadingColumns(grid.ColumnBase())
{
}

TVF_Renderer::~TVF_Renderer()
{
    if (m_rowMap != nullptr) m_rowMap->Release();
}

void TVF_Renderer::SetSources(ITableViewMgrInternal* widthSource, ITableDataManager* cellSource,
                              ITableStoredRowInfo* rowSource, LONG section)
{
    m_widthSource = widthSource;
    m_cellSource = cellSource;
    m_rowSource = rowSource;
    m_section = section;
    // The map keeps a copy of the row offset as it is now; RestrictToSelection later changes the
    // renderer's offset alone.
    IRecordDataPixMap* map = new TVF_PixMap(rowSource, m_rowOffset, section);
    // This reference is given up by the next SetSources or by the destructor.
    map->AddRef();
    if (m_rowMap != nullptr) m_rowMap->Release();
    m_rowMap = map;
}

// Cells ------------------------------------------------------------------------------------

TVF_Renderer::Cell TVF_Renderer::ReadCell(LONG row, LONG column) const
{
    Cell cell;
    if (m_cellSource == nullptr) return cell;
    m_cellSource->GetCellText(m_section, row, column, VSK::StringOutParam(cell.text));
    cell.flags = ReadFlags(row, column);
    return cell;
}

ULONG TVF_Renderer::ReadFlags(LONG row, LONG column) const
{
    // This value stands when there is no cell source.
    ULONG flags = 1;
    if (m_cellSource != nullptr) m_cellSource->GetCellFlags(m_section, row, column, &flags);
    return flags;
}

VSK::String TVF_Renderer::ChannelName(const VSK::String& text) const
{
    std::istringstream in(VSK::String(text).NarrowCopy());
    // The classic locale keeps the digits from being read by the rules of a global locale with its
    // own digit grouping.
    in.imbue(std::locale::classic());
    long index = 0;
    // A text without a leading number, a number too large for a long and a negative one all give
    // an empty name.
    if (!(in >> index) || index < 0) return VSK::String();
    const TVF_Grid::ChannelNames& names = m_grid.GetChannelNames();
    // Looked up with find, so an unknown index adds no entry to the shared names.
    const auto name = names.find(static_cast<unsigned>(index));
    return name != names.end() ? name->second : VSK::String();
}

VSK::String TVF_Renderer::DrawnText(const Cell& cell) const
{
    using namespace TableCellFlags;
    // The flags are applied in order and later ones override earlier ones, so a disabled channel
    // cell shows the prompt on screen even when its value is hidden.
    VSK::String text = Has(cell.flags, HiddenValue) ? VSK::String() : cell.text;
    if (Has(cell.flags, Channel)) {
        text = Has(cell.flags, EditOnClick) ? ChannelName(text) : VSK::String();
        if (Has(cell.flags, Disabled)) text = VSK::String(SelectChannelText);
    }
    if (Has(cell.flags, Indented)) text = VSK::String(std::wstring(IndentText) + text.CStr());
    // Comes last so that neither the prompt nor the indent of a disabled cell gets onto paper.
    if (m_grid.Printing() && Has(cell.flags, Disabled)) text = VSK::String();
    return text;
}

int TVF_Renderer::DrawCellText(HDC dc, const RECT& rect, const VSK::String& text,
                               ULONG flags) const
{
    using namespace TableCellFlags;
    // Overrides the text colour set for the cell before this call.
    if (Has(flags, Disabled)) SetTextColor(dc, OWL::TColor::Gray);
    HGDIOBJ previousFont = nullptr;
    // In print the font already selected in the device context is kept. On screen a header cell
    // gets the header font unless it is hidden or disabled.
    if (!m_grid.Printing()) {
        const bool header = Has(flags, Header) && !Has(flags, HiddenValue | Disabled);
        previousFont = SelectObject(dc, header ? m_headerFont.Font().GetHandle()
                                               : m_grid.BodyFont());
    }
    SetTextAlign(dc, 0);
    const UINT length = text.Length();
    // The opaque flag fills the whole rectangle with the background colour, which erases old
    // content even for an empty text. Clipping keeps a long text out of the next column.
    ExtTextOutW(dc, rect.left, rect.top, ETO_CLIPPED | ETO_OPAQUE, &rect, text.CStr(), length,
                nullptr);
    SIZE size{};
    // Measured while the cell's font is still selected, and without regard to clipping, so the
    // result is the width the text would need.
    GetTextExtentPoint32W(dc, text.CStr(), static_cast<int>(length), &size);
    if (previousFont != nullptr) SelectObject(dc, previousFont);
    return size.cx;
}

bool TVF_Renderer::DrawCells(HDC dc, const RECT& column, TVF_Grid::RowPosCursor& rows,
                             int columnIndex, int columnBase, int* widest, int* furthest)
{
    const int entryIndex = columnIndex - columnBase;
    // Also covers the placeholder column that RebuildColumns adds for a table without columns: it
    // has no entry, so nothing is drawn.
    if (entryIndex < 0 || entryIndex >= m_columns.GetSize() || !rows.HasMore()) return true;
    const int rowBase = rows.RowBase();
    const int firstRow = rows.Row() - rowBase;
    int endRow = rows.EndRow() - rows.EndBase();
    const LONG clientColumn = m_leadingColumns + entryIndex;
    if (m_grid.Printing()) {
        // Trailing rows whose label cell is disabled are not printed. The search goes up from the
        // end and stops at the first other row, so disabled rows further up keep their place.
        while (endRow > firstRow &&
               Has(ReadFlags(m_rowOffset + endRow - 1, 0),
                   TableCellFlags::Disabled))
            --endRow;
        // The cell in the first shown row decides whether the column is printed at all.
        if (Has(ReadFlags(m_rowOffset, clientColumn), TableCellFlags::Disabled))
            return true;
    }
    LONG rowCount = 0;
    if (m_rowSource != nullptr) m_rowSource->GetRowCount(m_section, &rowCount);

    ColumnEntry& entry = m_columns[entryIndex];
    // The loop moves this copy, so the caller's cursor stays at its row.
    entry.cursor = rows.Clone();

    bool drewGroup = false;
    PixMapRecord record{-1, 0x7FFFFFFF};
    std::int64_t groupEnd = 0x7FFFFFFF;
    // A first row inside a margin gets a negative offset, and the loop below then draws nothing.
    if (m_rowMap != nullptr) m_rowMap->Locate(firstRow, &record, &groupEnd);
    for (std::int64_t position = firstRow;
         entry.cursor->HasMore() && position < endRow && position < groupEnd &&
         record.offset >= 0;
         ++position, ++record.offset, entry.cursor->Next()) {
        drewGroup = true;
        const int row = entry.cursor->Row();
        // One pixel less at the bottom keeps the fill off the row's last pixel line.
        const RECT cell{column.left, entry.cursor->Top(), column.right, entry.cursor->Bottom() - 1};
        SetCellColours(dc, row, rowBase, columnIndex, columnBase,
                       m_grid.ColumnKind(row, rowBase, columnIndex, columnBase), CLR_INVALID);
        // With a row offset of 1, record offset 2 is client row 3.
        const LONG clientRow = m_rowOffset + static_cast<LONG>(record.offset);
        Cell content;
        // Cells outside the client's table are not requested; they are still painted, with the
        // empty default cell.
        if (clientRow < rowCount && clientColumn < m_clientColumns)
            content = ReadCell(clientRow, clientColumn);
        const VSK::String text = DrawnText(content);
        if (Has(content.flags, TableCellFlags::Highlighted)) {
            const HBRUSH fill = CreateSolidBrush(HighlightFill);
            FillRect(dc, &cell, fill);
            DeleteObject(fill);
            // The text is drawn opaque: on the highlight, not over it.
            SetBkColor(dc, HighlightFill);
        }
        *widest = std::max(*widest, DrawCellText(dc, cell, text, content.flags));
        *furthest = std::max(*furthest, static_cast<int>(cell.bottom));
    }
    // The cursor outlives the call only if cursors are to be kept and at least one row was drawn.
    if (!m_keepRowCursors || !drewGroup) entry.cursor.reset();
    return true;
}

void TVF_Renderer::SetCellColours(HDC dc, int row, int rowBase, int column, int columnBase,
                                  int kind, COLORREF accent)
{
    m_grid.SetCellColours(dc, row, rowBase, column, columnBase, kind, accent);
}

void TVF_Renderer::DrawCell(HDC dc, const RECT& cell, int row, int rowBase, int column,
                            int columnBase, bool selected)
{
    m_grid.DrawCell(dc, cell, row, rowBase, column, columnBase, selected);
}

void TVF_Renderer::WriteRowLabel(int row, int rowBase, std::wostream& label)
{
    // Labels are in client column 0; the row is converted with the row offset directly, without
    // the row map.
    const Cell cell = ReadCell(m_rowOffset + row - rowBase, 0);
    if (Has(cell.flags, TableCellFlags::Indented)) label << IndentText;
    // The null character written at the end terminates the label for a reader that takes it as a C
    // string.
    label << cell.text.CStr() << std::ends;
}

// Row range -------------------------------------------------------------------------------

void TVF_Renderer::RestrictToSelection()
{
    const TVF_Grid::GridBlock& block = m_grid.Selection().Block;
    // With nothing to restrict, -1 tells RestoreRowRange to leave the grid alone.
    if (!block.IsValid() || m_grid.SelectionSuppressed()) {
        m_rememberedEnd = m_rememberedOffset = -1;
        return;
    }
    // Remembered as an end in client rows, the form SetRowCount takes. A second restriction before
    // a restore would overwrite these values with the restricted range.
    m_rememberedEnd = m_grid.RowCount() + m_rowOffset;
    m_rememberedOffset = m_rowOffset;
    // The grid's first row becomes the selection's first: what is shown is what is selected.
    m_rowOffset += block.RowStart;
    // For an offset of 1 and selected rows 2 up to but not including 5, the offset becomes 3 and
    // the call is SetRowCount(6, 3), which shows three rows.
    m_grid.SetRowCount(m_rowOffset + block.RowEnd - block.RowStart, m_rowOffset);
}

void TVF_Renderer::RestoreRowRange()
{
    if (m_rememberedEnd < 0 || m_rememberedOffset < 0) return;
    m_rowOffset = m_rememberedOffset;
    m_grid.SetRowCount(m_rememberedEnd, m_rememberedOffset);
    // A repeated restore then does nothing.
    m_rememberedEnd = m_rememberedOffset = -1;
}

// Columns ---------------------------------------------------------------------------------

VSK::String TVF_Renderer::MakeColumnCaption(int column) const
{
    if (m_cellSource == nullptr) return VSK::String();
    const LONG clientColumn = m_leadingColumns + column;
    IColumnDescription* description = nullptr;
    // A source that describes its columns takes precedence over the header row. A name Pressure
    // with the unit mmHg becomes "Pressure (mmHg)"; without a unit the name stands alone.
    if (SUCCEEDED(m_cellSource->QueryInterface(IID_IColumnDescription,
                                               reinterpret_cast<void**>(&description))) &&
        description != nullptr) {
        VSK::String name;
        VSK::String unit;
        description->GetColumnName(clientColumn, VSK::StringOutParam(name));
        description->GetColumnUnit(clientColumn, VSK::StringOutParam(unit));
        description->Release();
        if (unit.IsEmpty()) return name;
        return VSK::String(std::wstring(name.CStr()) + L" (" + unit.CStr() + L")");
    }
    // Text in row 0 counts as a caption only when the cell is flagged as a header; otherwise the
    // column stays untitled.
    if (!Has(ReadFlags(0, clientColumn), TableCellFlags::Header)) return VSK::String();
    return ReadCell(0, clientColumn).text;
}

void TVF_Renderer::RemoveColumnEntries()
{
    m_columns.SetSize(0);
}

void TVF_Renderer::RebuildColumns()
{
    LONG count = 0;
    if (m_cellSource != nullptr) m_cellSource->GetColumnCount(m_section, &count);
    m_clientColumns = count;
    m_firstColumn = m_grid.ColumnBase();
    TVF_Grid::GridPane& pane = m_grid.Pane();
    // Pane columns and entries are cleared together, because DrawCells finds an entry by the
    // column's index.
    pane.RemoveAllColumns();
    RemoveColumnEntries();
    // Leading columns are not shown as grid columns: 3 client columns with a base of 1 give 2. The
    // lower limit of 0 covers a table with fewer columns than the base.
    const int shown = std::max<LONG>(0, m_clientColumns - m_firstColumn);
    m_columns.SetSize(shown);
    const HFONT font = m_grid.BodyFont();
    for (int index = 0; index < shown; ++index) {
        // Stays in force when there is no width source.
        LONG width = DefaultColumnWidth;
        if (m_widthSource != nullptr)
            m_widthSource->GetColumnWidth(0, m_firstColumn + index, &width);
        const VSK::String caption = MakeColumnCaption(index);
        pane.AppendColumn(std::make_unique<TVF_Grid::UniformGridColumn>(
            caption, index, static_cast<std::uint32_t>(width), font));
    }
    if (shown == 0)
        pane.AppendColumn(std::make_unique<TVF_Grid::UniformGridColumn>(
            VSK::String(), 0, static_cast<std::uint32_t>(m_defaultColumnWidth), font));

    std::int64_t extent = 0;
    if (m_rowMap != nullptr) {
        m_rowMap->Rebuild();
        // The extent is the first margin plus the rows after the offset; 6 client rows with an
        // offset of 1 and no margin give 5, and the grid is then set to end 6 and base 1.
        m_rowMap->GetTotalExtent(&extent);
        m_stamp[0] = static_cast<LONG>(extent);
        m_rowMap->SetValue(m_stamp[0]);
    }
    m_grid.SetRowCount(m_rowOffset + m_stamp[0], m_rowOffset);
    if (m_keepRowCursors)
        for (int index = 0; index < m_columns.GetSize(); ++index) {
            // Each entry gets the stamp of this rebuild and starts without a cursor, since
            // DrawCells sets a new one when it paints.
            std::copy(std::begin(m_stamp), std::end(m_stamp), m_columns[index].stamp);
            m_columns[index].cursor.reset();
        }
    // Follows the new columns and row count, so the repaint uses the finished layout.
    m_grid.Refresh(true);
    m_grid.Invalidate(true);
}

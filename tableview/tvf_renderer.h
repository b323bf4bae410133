#pragma once

// Turns a client's table section into what a grid shows: the cells' texts and looks, the
// columns with their captions and widths, the row labels, and the row range a printout
// narrows to the selection.

#include <memory>

#include "foundation/gui_font.h"
#include "foundation/value_array.h"
#include "foundation/wide_string.h"
#include "host/com_object_root.h"
#include "host/davo_raz_interfaces.h"
#include "tableview/event_grid_control.h"
#include "tableview/row_cursor.h"
#include "tableview/table_interfaces.h"

struct IRecordDataPixMap;

// The width a column takes when its width source gives none, and the placeholder's until the
// table view sets it.
inline constexpr LONG DefaultColumnWidth = 100;

class TVF_Renderer : public TVF_Grid::GridRenderer, public VSK::CComObjectRoot {
public:
    // One shown column's draw cache.
    struct ColumnEntry {
        std::unique_ptr<TVF_Grid::RowPosCursor> cursor;
        LONG noPosition = 0x7FFFFFFF;
        LONG stamp[2] = {0, 0};
    };

    // Takes the grid's first row and column as its row offset and leading column count.
    explicit TVF_Renderer(TVF_Grid::EventGridControl& grid);
    ~TVF_Renderer() override;

    ULONG AddRef() { return InternalAddRef(); }
    ULONG Release() { return ReleaseAndDelete(); }

    // Renderer slots.
    bool DrawCells(HDC dc, const RECT& column, TVF_Grid::RowPosCursor& rows, int columnIndex,
                   int columnBase, int* widest, int* furthest) override;
    void SetCellColours(HDC dc, int row, int rowBase, int column, int columnBase, int kind,
                        COLORREF accent) override;
    void DrawCell(HDC dc, const RECT& cell, int row, int rowBase, int column, int columnBase,
                  bool selected) override;
    void WriteRowLabel(int row, int rowBase, std::wostream& label) override;
    void RestrictToSelection() override;
    void RestoreRowRange() override;

    // The sources are the client's, not owned; a new row map is made over the row source.
    void SetSources(ITableViewMgrInternal* widthSource, ITableDataManager* cellSource,
                    ITableStoredRowInfo* rowSource, LONG section);
    void RebuildColumns();
    // A client column's caption, counted from the leading columns.
    VSK::String MakeColumnCaption(int column) const;
    // Draws the text clipped and opaque at the rectangle's top left; answers its width.
    int DrawCellText(HDC dc, const RECT& rect, const VSK::String& text, ULONG flags) const;

    // A grid selection's row bounds (start, start offset, end, end offset); any negative value
    // stands for the whole table.
    struct RowRange {
        LONG start = -1;
        LONG startOffset = -1;
        LONG end = -1;
        LONG endOffset = -1;
    };
    // How fields are written: as they are, or quoted as a CSV file needs them (a field holding
    // the separator, a quote, CR or LF in quotes, its quotes doubled).
    enum class FieldQuoting { Plain, Csv };
    // The section's cells as lines of separated text, each ended by CR LF, with the host's
    // progress display; `progress` null runs without one.
    void CopyAsText(std::wostream& out, bool leadingColumns, bool headerLine,
                    const VSK::String& separator, const RowRange& rows,
                    FieldQuoting quoting = FieldQuoting::Plain);
    void CopyAsText(std::wostream& out, bool leadingColumns, bool headerLine,
                    const VSK::String& separator, const RowRange& rows, IUnknown* progress,
                    FieldQuoting quoting = FieldQuoting::Plain);

    // The section's cells written into the Davo Raz below what it holds, one empty row
    // between; E_OUTOFMEMORY when the process lacks 20 bytes a cell, nothing written then.
    HRESULT AddToDataPad(IDavoRazSheet* sheet, bool leadingColumns, bool headerRows,
                         const RowRange& rows);
    HRESULT AddToDataPad(IDavoRazSheet* sheet, bool leadingColumns, bool headerRows,
                         const RowRange& rows, IUnknown* progress);

    void SetKeepRowCursors(bool keep) { m_keepRowCursors = keep; }
    // The width of the placeholder column shown when the client has none.
    void SetDefaultColumnWidth(LONG width) { m_defaultColumnWidth = width; }
    // The client's columns as the last rebuild found them.
    LONG ClientColumnCount() const { return m_clientColumns; }
    LONG RowOffset() const { return m_rowOffset; }
    LONG LeadingColumns() const { return m_leadingColumns; }
    LONG Section() const { return m_section; }
    int ColumnEntryCount() const { return m_columns.GetSize(); }
    TVF_Grid::EventGridControl& Grid() const { return m_grid; }
    ITableDataManager* CellSource() const { return m_cellSource; }
    ITableStoredRowInfo* RowSource() const { return m_rowSource; }
    IRecordDataPixMap* RowMap() const { return m_rowMap; }

    // A client cell as the client gives it: an empty text, flags 1, when it gives none.
    struct Cell {
        VSK::String text;
        ULONG flags = 1;
    };
    Cell ReadCell(LONG row, LONG column) const;
    ULONG ReadFlags(LONG row, LONG column) const;
    // The name of the channel whose index the text holds; empty when it holds none or the
    // index has no name.
    VSK::String ChannelName(const VSK::String& text) const;

    // The text a cell shows once its flags have acted on it.
    VSK::String DrawnText(const Cell& cell) const;

private:
    struct Transfer;
    Transfer PlanTransfer(bool leadingColumns, const RowRange& rows) const;
    VSK::String TransferredText(LONG row, LONG column, bool keepDisabled) const;
    VSK::String HeaderText(LONG column) const;
    HRESULT CheckMemoryFor(const Transfer& plan) const;
    void WriteToDataPad(IDavoRazSheet& sheet, const Transfer& plan, bool headerRows,
                        IUnknown* progress) const;
    void RemoveColumnEntries();

    TVF_Grid::EventGridControl& m_grid;
    ITableViewMgrInternal* m_widthSource = nullptr;
    ITableDataManager* m_cellSource = nullptr;
    ITableStoredRowInfo* m_rowSource = nullptr;
    IRecordDataPixMap* m_rowMap = nullptr;
    VSK::GuiFont m_headerFont;
    LONG m_clientColumns = 0;
    LONG m_firstColumn = 0;
    LONG m_rowOffset;
    LONG m_leadingColumns;
    LONG m_section = 8;
    bool m_keepRowCursors = false;
    LONG m_stamp[2] = {0, 0};
    CArrayCtorInit<ColumnEntry> m_columns{8};
    LONG m_rememberedEnd = -1;
    LONG m_rememberedOffset = -1;
    LONG m_defaultColumnWidth = DefaultColumnWidth;
};

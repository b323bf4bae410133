#pragma once

// What the grid tests share: a table client that logs every call, an observer of the grid's
// notifications, and a grid in a window with columns of given widths.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/observer_interfaces.h"
#include "platform/owl/window.h"
#include "platform/win32/monitors.h"
#include "tableview/event_grid_control.h"
#include "tableview/table_interfaces.h"

namespace grid_tests {

// The four client interfaces over a table of texts (row 0 the headers, column 0 the labels),
// with flags per cell; each call is logged as a line of text.
class TestClient final : public ITableDataManager,
                         public ITableStoredRowInfo,
                         public ITableUserActionHandler,
                         public IListGenerator {
public:
    HRESULT QueryInterface(REFIID, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT GetCellText(LONG section, LONG row, LONG column, IVSKString** text) override;
    HRESULT GetCellFlags(LONG section, LONG row, LONG column, ULONG* flags) override;
    HRESULT GetColumnCount(LONG section, LONG* count) override;
    HRESULT Reserved6(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT GetTitle(LONG section, IVSKString** text) override;
    HRESULT GetRowCount(LONG section, LONG* count) override;
    HRESULT OnSelectionChanged(LONG section, const TableSelectionRun* runs, LONG count) override;
    HRESULT OnCellCommand(LONG section, LONG row, LONG column) override;
    HRESULT OnCellValue(LONG section, LONG row, LONG column, IVSKString* value) override;
    HRESULT OnCellState(LONG section, LONG value, LONG row, LONG column, LONG state) override;
    HRESULT OnFollowLatestToggled(LONG reserved, LONG pressed) override;
    HRESULT GetItemCount(LONG reserved, LONG row, LONG column, LONG* count) override;
    HRESULT GetItemText(LONG reserved, LONG row, LONG column, LONG item,
                        IVSKString** text) override;

    std::map<std::pair<LONG, LONG>, std::wstring> texts;  // (row, column) → text
    std::map<std::pair<LONG, LONG>, ULONG> flags;         // 0 when absent
    std::vector<std::wstring> items;                      // popup items
    LONG rowCount = 0;                                    // header row included
    LONG columnCount = 0;                                 // label column included
    HRESULT clearAnswer = 1;                              // the answer to a clear question
    std::vector<std::string> calls;                       // handler calls only
    bool logQueries = false;                              // text and flag calls too

    // The handler calls of one kind ("select", "command", "value", "state", "follow").
    std::vector<std::string> Calls(const std::string& kind) const;
    // The rows whose text of `column` was asked for, in order (with logQueries set).
    std::vector<LONG> TextRowsRead(LONG column) const;
    void Clear() { calls.clear(); }
};

// Hears the grid's column events it subscribes to, each as "id:a,b".
class EventLog final : public IObserver {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT OnAttached(ISubject* subject) override;
    HRESULT OnEvent(ISubject* source, ULONG eventId, ULONG unused, const void* payload) override;

    std::vector<std::string> events;
};

// A renderer that notes the first row of each column it is asked to paint, draws each cell
// when `eachCell`, and notes the cells drawn.
class RecordingRenderer final : public TVF_Grid::GridRenderer {
public:
    explicit RecordingRenderer(TVF_Grid::GridControl& grid) : m_grid(grid) {}
    void BeginColumn(int row, int, int column, int) override;
    bool DrawCells(HDC, const RECT&, TVF_Grid::RowPosCursor&, int, int, int* widest,
                   int*) override;
    void SetCellColours(HDC dc, int row, int rowBase, int column, int columnBase, int kind,
                        COLORREF accent) override;
    void DrawCell(HDC dc, const RECT& cell, int row, int, int column, int, bool selected) override;

    void WriteRowLabel(int row, int rowBase, std::wostream& label) override;

    bool eachCell = false;
    int widest = 0;
    std::wstring rowLabel;  // written for every row, as it stands (NULs included)
    std::vector<std::pair<int, int>> columnsBegun;  // (column, first row), from 1
    std::vector<std::string> cells;                 // "row,column" and "*" when selected

private:
    TVF_Grid::GridControl& m_grid;
};

struct GridSetup {
    int rows = 20;
    std::vector<int> widths{60, 60, 60};
    int width = 300;
    int height = 200;
    int rowNumberWidth = 40;
    bool strip = false;
    bool wholeRows = false;
    bool editable = false;
    bool suppressVerticalBar = false;
};

// A grid in a popup window at the screen's origin, its client's table filled with "rRcC".
class GridHarness {
public:
    explicit GridHarness(const GridSetup& setup = {});
    ~GridHarness();

    TVF_Grid::EventGridControl& grid() { return *m_grid; }
    TVF_Grid::GridPane& pane();
    TestClient client;
    EventLog events;

    // A point of the pane's, the title bar's or the row numbers' client area in the screen.
    POINT InPane(int x, int y);
    POINT InTitles(int x, int y);
    POINT InRowNumbers(int x, int y);
    // The centre of a zero-based cell of the pane.
    POINT CellCentre(int row, int column);
    void SetColumns(const std::vector<int>& widths);

private:
    std::unique_ptr<OWL::TWindow> m_frame;
    std::unique_ptr<TVF_Grid::EventGridControl> m_grid;
};

// The monitor's resolution while a test's windows are made, 96 again afterwards.
class MonitorDpi {
public:
    explicit MonitorDpi(UINT dpi) { standin::set_monitor_dpi(dpi); }
    ~MonitorDpi() { standin::set_monitor_dpi(96); }
    MonitorDpi(const MonitorDpi&) = delete;
    MonitorDpi& operator=(const MonitorDpi&) = delete;
};

}  // namespace grid_tests

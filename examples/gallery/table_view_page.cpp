/*
 * A table object with computed values feeds a table view in a borderless frame, which is pictured
 * on the screen and then printed to a temporary folder, whose first page image is read back. Both
 * pictures go side by side on one sheet, and the positions of the view, its grids and the selected
 * row are reported in that sheet's coordinates. The order matters: the screen picture comes before
 * the selection and options are changed for printing, and the options are restored before the
 * grids are measured. The table, a local object without a working reference count, must outlive
 * the view.
 */
#include "examples/gallery/table_view_page.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

#include "examples/gallery/page_scope.h"
#include "examples/gallery/sheet.h"
#include "kymora/document.h"
#include "kymora/hostobjects/host_document.h"
#include "kymora/hostobjects/host_objects_registration.h"
#include "kymora/hostobjects/print_service.h"
#include "platform/com/com_ptr.h"
#include "platform/owl/window.h"
#include "platform/win32/messages.h"
#include "platform/win32/window_position.h"
#include "tableview/grid_pane.h"
#include "tableview/tvf_table_view.h"
#include "tableview/tvf_table_view_mgr.h"

namespace gallery {
namespace table_view {

namespace {

namespace fs = std::filesystem;

constexpr int Loops = 120;
// The view's size at 96 DPI, and the resolution its page is printed at.
constexpr int ViewWidth = 720;
constexpr int ViewHeight = 440;
constexpr int PrintDpi = 100;
// The Hemodynamics Table's options with its statistics rows shown.
constexpr ULONG Options = 0x27A;
// Counted from 1, as row 0 of the table holds the titles.
constexpr LONG SelectedLoop = 3;

// A table as the Hemodynamics Table gives one: its loops' parameters in the main section and
// their average, minimum, maximum and count in the stored rows, each cell indented.
class LoopTable final : public ITableDataManager, public ITableStoredRowInfo {
public:
    LoopTable()
    {
        // The values depend on the loop's index alone, so each run draws the same table. The first
        // loop, with phase 0, gets 412, 25.4, 61.5, 96.4, 40.2 and 8230, in the order of Titles.
        for (int loop = 0; loop < Loops; ++loop) {
            const double phase = loop * 0.21;
            m_values.push_back({412 + 9 * std::sin(phase), 24.6 - 0.04 * loop + 0.8 * std::cos(phase),
                                61.5 + 2.5 * std::sin(phase * 0.7), 96.4 - 0.11 * loop,
                                40.2 - 0.05 * loop + 0.9 * std::sin(phase),
                                8110 - 9.5 * loop + 120 * std::cos(phase)});
        }
    }

    // Just the stored-row interface is given out; a request for another, IUnknown included, gets
    // null and E_NOINTERFACE. No reference is added, since the count is a constant.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_ITableStoredRowInfo ? static_cast<ITableStoredRowInfo*>(this)
                                                 : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    // The object lives on the stack of DrawTableView, so releasing it must never delete it; its
    // lifetime is the function's, whatever the view holds.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetCellText(LONG section, LONG row, LONG column, IVSKString** text) override
    {
        *text = VSK::String(Text(section, row, column)).GetInterface();
        return S_OK;
    }
    HRESULT GetCellFlags(LONG, LONG row, LONG column, ULONG* flags) override
    {
        *flags = 0x1000 | (row == 0 ? 0x10 : 0) | (column == 0 ? 0x20 : 0);
        return S_OK;
    }
    HRESULT GetColumnCount(LONG, LONG* count) override
    {
        *count = static_cast<LONG>(Titles().size()) + 1;
        return S_OK;
    }
    HRESULT Reserved6(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT GetTitle(LONG, IVSKString** text) override
    {
        *text = VSK::String(L"Hemodynamics Table").GetInterface();
        return S_OK;
    }
    HRESULT GetRowCount(LONG section, LONG* count) override
    {
        *count = (section & StoredSection) != 0 ? 5 : Loops + 1;
        return S_OK;
    }

private:
    static const std::vector<const wchar_t*>& Titles()
    {
        static const std::vector<const wchar_t*> titles{
            L"HR (bpm)",   L"SV (\u00B5L)", L"EF (%)", L"Pes (mmHg)", L"Ved (\u00B5L)",
            L"dP/dt max (mmHg/s)"};
        return titles;
    }

    // Row 0 and column 0 are headings in both kinds of section, so values are found at row - 1 and
    // column - 1: main row 3, column 2 is the SV of the third loop. Statistics are worked out
    // afresh from all loops on each call. An index outside the titles, labels or loops makes at()
    // throw.
    std::wstring Text(LONG section, LONG row, LONG column) const
    {
        const bool stored = (section & StoredSection) != 0;
        if (row == 0) return column == 0 ? L"" : Titles().at(static_cast<std::size_t>(column - 1));
        if (column == 0)
            return stored ? std::vector<std::wstring>{L"Avg", L"Min", L"Max", L"Count"}.at(
                                static_cast<std::size_t>(row - 1))
                          : L"Loop " + std::to_wstring(row);
        const auto parameter = static_cast<std::size_t>(column - 1);
        if (!stored) return Number(m_values.at(static_cast<std::size_t>(row - 1))[parameter]);
        std::vector<double> all;
        for (const auto& loop : m_values) all.push_back(loop[parameter]);
        switch (row) {
        case 1: {
            double sum = 0;
            for (double v : all) sum += v;
            return Number(sum / static_cast<double>(all.size()));
        }
        case 2: return Number(*std::min_element(all.begin(), all.end()));
        case 3: return Number(*std::max_element(all.begin(), all.end()));
        // Row 4, the count, is the same 120 in each parameter column and is written as a whole
        // number, not through Number.
        default: return std::to_wstring(all.size());
        }
    }

    static std::wstring Number(double value)
    {
        wchar_t text[32];
        // Four significant digits: 24.5678 becomes 24.57, and 8230 stays 8230. Trailing zeros are
        // dropped.
        std::swprintf(text, 32, L"%.4g", value);
        return text;
    }

    std::vector<std::vector<double>> m_values;
};

}  // namespace

Picture DrawTableView(const PageOptions& options)
{
    // The view prints through the host's print service, which the application object gives.
    static const kymora::hostobjects::HostObjectsRegistration hostObjects;
    const PageScope scope(options);
    // At 144 DPI the view's 720 by 440 becomes 1080 by 660; the division rounds down.
    const auto scaled = [&](int pixels) { return pixels * static_cast<int>(options.dpi) / 96; };
    const int width = scaled(ViewWidth);
    const int height = scaled(ViewHeight);

    auto recording = std::make_shared<kymora::Document>();
    recording->add_channel(L"LV Pressure", L"mmHg");
    recording->add_channel(L"LV Volume", L"\u00B5L");
    const ComPtr<kymora::hostobjects::HostDocument> document =
        kymora::hostobjects::HostDocument::create(recording);
    LoopTable table;
    OWL::TWindow frame(nullptr, L"Hemodynamics Table");
    // A host's frame: it paints nothing over the view.
    frame.Attr.Style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    frame.Attr.W = width;
    frame.Attr.H = height;
    frame.Create();
    const ComPtr<TVF_TableViewMgr> manager(new TVF_TableViewMgr);
    // The same table is passed twice, once for each of the two roles it plays for the view.
    manager->CreateView(Options, frame.GetHandle(), static_cast<IMOXWindowService*>(document.Get()),
                        nullptr, &table, &table, nullptr, nullptr);
    manager->SetLayout(0, 0, 0, width, height, scaled(60), scaled(100), 100);
    // The last column widened as a user widens it, to its whole title.
    manager->SetColumnWidth(0, 6, scaled(130));
    manager->Refresh(0);
    manager->SelectRows(0, SelectedLoop, SelectedLoop + 1);
    // The first loop is brought to the top; the selected point worked out further down counts its
    // rows from there.
    manager->ShowRow(0, 1);
    TVF_TableView& view = *manager->View();
    const standin::Image shown = WindowPicture(frame.GetHandle());

    // Printed with the statistics rows hidden: the print service's page pictures are those of
    // its last job, here the loops'.
    const fs::path folder = fs::temp_directory_path() / ("gallery-table-view-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    kymora::hostobjects::PrintService& service = kymora::hostobjects::print_service();
    service.set_output((folder / "table.pdf").wstring(), (folder / "page").string(), PrintDpi);
    // The empty range takes the selection off, so it does not show in print; the screen picture
    // already has it.
    manager->SelectRows(0, 0, 0);
    // Clearing this one bit turns 0x27A into 0x278 and leaves the other options as they were.
    manager->SetOptions(Options & ~ULONG{0x2});
    view.Print(false);
    service.set_output(L"", "", 600);
    standin::Image page;
    // The page has to be in memory before the folder is removed on the next line.
    standin::load_png((folder / "page-1.png").string(), page);
    fs::remove_all(folder);

    Picture picture;
    const int top = PageMargin + CaptionRoom();
    const int pageLeft = 2 * PageMargin + shown.width;
    // The width holds three margins: left of the view, between the two pictures and right of the
    // page. The taller picture sets the height.
    Sheet sheet(pageLeft + page.width + PageMargin,
                top + std::max(shown.height, page.height) + PageMargin);
    sheet.Caption(PageMargin, PageMargin,
                  L"Table view: 120 loops, the statistics rows, the follow-latest strip and "
                  L"loop 3 selected");
    sheet.Paste(shown, PageMargin, top);
    sheet.Caption(pageLeft, PageMargin, L"Its first printed page of the loops, with their labels");
    sheet.Paste(page, pageLeft, top);
    sheet.Outline({pageLeft, top, pageLeft + page.width, top + page.height}, RGB(160, 160, 160));
    picture.image = sheet.Picture();
    picture.view = {PageMargin, top, PageMargin + shown.width, top + shown.height};
    // Goes from screen to frame to sheet coordinates. The frame is a popup without a border, so
    // its client corner is the picture's corner, and adding the offset the picture was pasted at
    // is enough: a window 10 pixels into the frame lies at PageMargin + 10.
    const auto placed = [&](HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        MapWindowPoints(nullptr, frame.GetHandle(), reinterpret_cast<POINT*>(&rect), 2);
        OffsetRect(&rect, PageMargin, top);
        return rect;
    };
    // The statistics rows are shown again before the stored grid is measured, so the rectangles
    // fit the screen picture taken earlier.
    manager->SetOptions(Options);
    picture.mainGrid = placed(view.MainGrid().GetHandle());
    picture.storedGrid = placed(view.StoredGrid().GetHandle());
    const TVF_Grid::GridPane& pane = view.MainGrid().Pane();
    const RECT paneRect = placed(pane.GetHandle());
    // Right of the first cell's text, in the selected loop's row.
    picture.selected = {paneRect.left + pane.ColumnAt(0)->Width - 8,
                        paneRect.top + (SelectedLoop - 1) * pane.RowHeight() + pane.RowHeight() / 2};
    picture.printed = {pageLeft, top, pageLeft + page.width, top + page.height};
    // The view goes while the frame, the document and the table it was created with still exist;
    // the locals are destroyed only after the return.
    manager->DestroyView(0);
    return picture;
}

}  // namespace table_view

// Returns the image alone; the positions are for callers of DrawTableView.
standin::Image TableViewPage(const PageOptions& options)
{
    return table_view::DrawTableView(options).image;
}

}  // namespace gallery

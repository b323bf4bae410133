/*
 * Draws four pictures of a data pane holding three records of simulated pressure and volume, and
 * stacks them under captions on one sheet. Two records are in the document before the pane exists;
 * the third is played in through the host document while the pane follows the newest data. The
 * pane calls two drawers in each lane, one for the samples and one for the record starts, and both
 * take the time axis and bounds from their base class. One pane on a window is changed between
 * three snapshots, so their order matters; a second pane on the same source draws for a printer.
 * Each snapshot keeps the pane's geometry as read right after painting, which lets a test find the
 * matching pixels.
 */
#include "examples/gallery/vazor_data_pane_page.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "examples/gallery/page_scope.h"
#include "examples/gallery/sheet.h"
#include "kymora/document.h"
#include "kymora/hostobjects/host_document.h"
#include "kymora/hostobjects/recording_player.h"
#include "kymora/hostobjects/vazor_data_source.h"
#include "platform/owl/window.h"
#include "platform/win32/printing.h"
#include "settings/vazordraw/preview_data_pane.h"
#include "settings/vazordraw/dc_font_selector.h"
#include "settings/vazordraw/drawer_base.h"
#include "simulator/animal_presets.h"
#include "simulator/beat_simulator.h"

namespace gallery::vazor {
namespace {

using VazorDraw::VazorRecordPiece;

constexpr int PaneRecords = 3;
constexpr int PaneRecordTicks = 500;
constexpr double RecordSpacing = 3.0;  // seconds from one record's start to the next
constexpr int PlayedBlock = 25;
constexpr COLORREF PaneFrameColour = RGB(200, 200, 200);

struct Channel {
    const wchar_t* title;
    const wchar_t* unit;
    COLORREF colour;
};
// The position in this table is the channel number everywhere below: in Signals::values, in the
// documents, and as the lane that shows the channel.
constexpr Channel Channels[] = {{L"Pressure", L"mmHg", RGB(0, 0, 200)},
                                {L"Volume", L"\u00B5L", RGB(0, 130, 0)}};

// A mouse's pressure and volume, cut into records.
struct Signals {
    std::vector<float> values[2];
    double interval = 0;
};

Signals Simulate()
{
    simulator::SimulationOptions options = simulator::animal_preset(simulator::Animal::mouse);
    // One tick more than the 3 × 500 = 1500 that the records use. AddRecord reads through a bare
    // pointer without checking the length, so the simulation must not come out shorter than 1500
    // samples.
    options.duration = (PaneRecords * PaneRecordTicks + 1) / options.sample_rate;
    const simulator::Simulation simulation = simulator::simulate(options);
    return {{simulation.recorded.pressure, simulation.recorded.volume}, simulation.sample_interval};
}

// The channels have to be there before AddRecord appends samples to them. The live document and
// the one that is played both start here, so their channels agree.
kymora::Document EmptyRecording()
{
    kymora::Document document;
    for (const Channel& channel : Channels) document.add_channel(channel.title, channel.unit);
    return document;
}

// The record number picks the stretch of the signals and the start time, while the index in the
// document is the next free one. Record 2 takes samples 1000 to 1499 and starts at 6 s, yet is
// record 0 in a document of its own.
void AddRecord(kymora::Document& document, const Signals& signals, int record)
{
    const std::size_t index = document.record_count();
    document.add_record(RecordSpacing * record, signals.interval);
    for (std::size_t channel = 0; channel < 2; ++channel) {
        const float* first = signals.values[channel].data() + record * PaneRecordTicks;
        document.append_samples(index, channel, std::span<const float>(first, PaneRecordTicks));
    }
}

// A channel's samples as a line through each column's least and largest value, over the
// lane's background; each sample's column from the pane's time axis.
class SampleTrace : public VazorDraw::DrawerBase {
public:
    SampleTrace(const kymora::Document& document, std::size_t channel, double low, double high)
        : DrawerBase(VazorDraw::TraceKindWord, VazorDraw::RecordDrawFlags,
                     {static_cast<LONG>(channel), VazorDraw::HostChannelKind}),
          m_document(document),
          m_channel(channel),
          m_low(low),
          m_high(high)
    {
    }
    HRESULT GetRequirements(ULONG* mode, LONG* left, LONG* right, HDC) override
    {
        *mode = 0;
        *left = 1;
        *right = 0;
        return S_OK;
    }
    // Ignores the pane's value transform: the rows come from the low and high given to the
    // constructor.
    HRESULT SetRange(ULONG, const VazorDraw::VazorValueTransform*, IUnknown*) override
    {
        return S_OK;
    }
    // Nothing is cached between calls; Draw reads the document's samples anew each time, so there
    // is nothing to discard.
    HRESULT Invalidate(ULONG) override { return S_OK; }
    // Fills the lane's background across the update's width, then joins the samples whose columns
    // lie from x0 up to but not including x1. The fill covers whatever was in the lane before, so
    // the record-start mark has to be drawn after this.
    HRESULT Draw(HDC dc, LONGLONG x0, LONGLONG x1, LONGLONG, LONG, const VazorRecordPiece* piece,
                 ULONG, const RECT* update) override
    {
        // The query takes a reference, given back below before any GDI object is made, so the
        // early return has nothing to free.
        IDrawerDataPane* pane = nullptr;
        if (FAILED(Pane->QueryInterface(IID_IDrawerDataPane, reinterpret_cast<void**>(&pane))))
            return E_FAIL;
        COLORREF background = RGB(255, 255, 255), colour = Channels[m_channel].colour;
        pane->GetBackgroundColour(&background);
        pane->AdjustColour(colour, &colour);
        pane->Release();
        const HBRUSH fill = CreateSolidBrush(background);
        const RECT area{update->left, Bounds.top, update->right, Bounds.bottom};
        FillRect(dc, &area, fill);
        DeleteObject(fill);

        const kymora::Record& record = m_document.record(static_cast<std::size_t>(piece->record));
        const kymora::SampleStore& samples = record.channel(m_channel).samples;
        // The pen's width follows the axis scale, rounded and at least 1: a scale of 1.5 gives 2
        // pixels, 6.25 gives 6.
        double scale = 1.0;
        TimeAxis->GetScale(&scale);
        const HPEN pen = CreatePen(PS_SOLID, std::max(1, static_cast<int>(scale + 0.5)), colour);
        const VSK::DCFontSelector selected(dc, pen);
        // Leaves a twentieth of the lane free above and below. In a lane from 0 to 100 with values
        // from 0 to 50, the value 50 lands on row 5, 25 on row 50 and 0 on row 95. The high must
        // exceed the low, as their difference is the divisor.
        const double top = Bounds.top + 0.05 * (Bounds.bottom - Bounds.top);
        const double rows = 0.9 * (Bounds.bottom - Bounds.top);
        const auto row = [&](float value) {
            return static_cast<int>(std::lround(top + rows * (m_high - value) / (m_high - m_low)));
        };
        // The first sample in range places the pen without drawing; later ones draw from there.
        bool started = false;
        // Leaving the loop at x1 relies on columns that do not decrease as ticks rise. At 3 ticks
        // a column, several samples share a column, and the lines between them become a vertical
        // stroke over their values.
        for (std::size_t tick = 0; tick < samples.size(); ++tick) {
            double x = 0;
            TimeAxis->TimeToPixel(piece->record, static_cast<double>(tick), &x);
            const auto column = static_cast<LONGLONG>(std::floor(x));
            if (column < x0) continue;
            if (column >= x1) break;
            const int y = row(samples[tick]);
            if (started)
                LineTo(dc, static_cast<int>(column), y);
            else
                MoveToEx(dc, static_cast<int>(column), y, nullptr);
            started = true;
        }
        // A pen must not be deleted while a device context still holds it, and the selector above
        // is still in scope here, so a stock pen takes its place first.
        SelectObject(dc, GetStockObject(BLACK_PEN));
        DeleteObject(pen);
        return S_OK;
    }

protected:
    DrawerBase* MakeCopy(ULONG) const override { return new SampleTrace(*this); }

private:
    // A reference, not a copy: the document must outlive this drawer and the copies MakeCopy makes
    // of it. Samples added later show up at the next Draw.
    const kymora::Document& m_document;
    std::size_t m_channel;
    double m_low;
    double m_high;
};

// A mark down the lane where each record starts (its position 0).
class RecordStartMark : public VazorDraw::DrawerBase {
public:
    RecordStartMark()
        : DrawerBase(VazorDraw::EventsKindWord, VazorDraw::RecordDrawFlags,
                     {0, VazorDraw::HostChannelKind})
    {
    }
    HRESULT GetRequirements(ULONG* mode, LONG* left, LONG* right, HDC) override
    {
        *mode = 0;
        *left = *right = 0;
        return S_OK;
    }
    HRESULT SetRange(ULONG, const VazorDraw::VazorValueTransform*, IUnknown*) override
    {
        return S_OK;
    }
    HRESULT Invalidate(ULONG) override { return S_OK; }
    HRESULT Draw(HDC dc, LONGLONG x0, LONGLONG, LONGLONG first, LONG, const VazorRecordPiece*,
                 ULONG, const RECT* update) override
    {
        // The column x0 shows the record's position first, so position 0 lies first columns to its
        // left. With x0 = 40, first = 0 puts the mark at 40, while first = 100 puts it at -60,
        // outside the update.
        const LONGLONG start = x0 - first;
        // Having no mark to draw is a success, not an error. The test also comes before the casts
        // to LONG, which then keep the value.
        if (start < update->left || start >= update->right) return S_OK;
        double scale = 1.0;
        TimeAxis->GetScale(&scale);
        const RECT mark{static_cast<LONG>(start), Bounds.top,
                        static_cast<LONG>(start) + std::max(1, static_cast<int>(scale + 0.5)),
                        Bounds.bottom};
        const HBRUSH brush = CreateSolidBrush(RecordMarkColour);
        FillRect(dc, &mark, brush);
        DeleteObject(brush);
        return S_OK;
    }

protected:
    DrawerBase* MakeCopy(ULONG) const override { return new RecordStartMark(*this); }
};

// The data's value range of a channel, for the lane's rows.
std::pair<double, double> RangeOf(const kymora::Document& document, std::size_t channel)
{
    // Each bound starts at the opposite extreme, so the first sample replaces both. It has to be
    // lowest(), since min() of a double is the smallest positive value. Without samples the low
    // stays above the high.
    double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
    for (std::size_t r = 0; r < document.record_count(); ++r) {
        const kymora::SampleStore& samples = document.record(r).channel(channel).samples;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            low = std::min<double>(low, samples[i]);
            high = std::max<double>(high, samples[i]);
        }
    }
    return {low, high};
}

void AddDrawers(VazorDraw::DataPane& pane, const kymora::Document& document,
                const std::pair<double, double> (&ranges)[2])
{
    // The lane number doubles as the channel number. The mark is attached after the trace, whose
    // background fill would hide a mark drawn before it.
    for (std::size_t lane = 0; lane < 2; ++lane) {
        const ComPtr<IVazorRecordDrawer> trace(
            new SampleTrace(document, lane, ranges[lane].first, ranges[lane].second));
        pane.AttachDrawer(static_cast<LONG>(lane), trace.Get(), 0);
        const ComPtr<IVazorRecordDrawer> mark(new RecordStartMark);
        pane.AttachDrawer(static_cast<LONG>(lane), mark.Get(), 0);
    }
}

// What a panel tells the page's test: the pane's horizontal state, lanes and time scale.
DataPanePanel DescribePane(VazorDraw::DataPane& pane, LONG width)
{
    DataPanePanel panel;
    panel.rightEdge = pane.GetRightEdge();
    panel.width = width;
    IVazorRecordTimeline* timeline = pane.Timeline();
    // Needs a timeline that already holds all PaneRecords records, so the pane is described only
    // after the third has been played in.
    for (LONG record = 0; record < PaneRecords; ++record) {
        VazorRecordInfo info;
        timeline->GetRecordInfo(record, &info);
        panel.starts.push_back(info.startColumn);
    }
    for (int lane = 0; lane < pane.ChannelPaneCount(); ++lane)
        panel.lanes.push_back(pane.Lane(lane)->DrawRect());
    panel.scale = pane.Scale().DrawRect();
    // The time axis of the first record that starts in view.
    const LONGLONG left = panel.rightEdge - pane.DataWidth();
    // Takes the first record that starts at or right of the left edge and has a time axis.
    // Scrolled back at 96 dpi, the right edge is 1049 and the data 598 columns wide, so the left
    // edge is 451: record 0 at 0 is passed over and record 1 at 500 chosen. If none qualifies, the
    // panel's ticks keep their initial values.
    for (LONG record = 0; record < PaneRecords; ++record) {
        VazorDraw::TimeAxisDescription axis;
        if (panel.starts[static_cast<std::size_t>(record)] < left ||
            !pane.DescribeTimeAxis(record, axis))
            continue;
        panel.ticks = axis.labels;
        panel.ticksRecord = record;
        break;
    }
    panel.printed = pane.Printing();
    return panel;
}

// The pane drawn whole into a picture of its client size, and what the picture shows (told
// while the pane still draws for its printer, when it does).
std::pair<standin::Image, DataPanePanel> DrawnPane(VazorDraw::DataPane& pane, LONG width, LONG height,
                                               HDC like)
{
    // A null like gives a context that matches the screen; the printer's context gives one that
    // matches the printer.
    const HDC dc = CreateCompatibleDC(like);
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down, with row 0 at the top as in the pane's own
    // coordinates.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    const RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (pane.Printing()) pane.BeginPrint(dc);
    pane.Paint(dc, all, true);
    DataPanePanel panel = DescribePane(pane, width);
    if (pane.Printing()) pane.EndPrint();
    // The bitmap is taken out of the context first, because one that is still selected cannot be
    // deleted.
    SelectObject(dc, previous);
    standin::Image image = standin::bitmap_image(bitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return {std::move(image), std::move(panel)};
}

// The picture belonging to a snapshot is kept at the same index of a separate vector, so the two
// must be filled together. The caption is not owned; string literals are passed.
struct Snapshot {
    const wchar_t* caption;
    DataPanePanel panel;
};

}  // namespace

// The panes are all drawn into images of their own before the sheet is made, because its width
// depends on the widest caption and its height on the number of snapshots.
DataPanePicture DrawDataPanes(const PageOptions& options)
{
    const PageScope scope(options);
    const double pageScale = options.dpi / 96.0;
    const Signals signals = Simulate();

    // Two records recorded; the third comes while the pane follows the newest data.
    auto document = std::make_shared<kymora::Document>(EmptyRecording());
    for (int record = 0; record < PaneRecords - 1; ++record) AddRecord(*document, signals, record);
    // The third record is built in a document of its own, which play_recording reads from while it
    // feeds the live one.
    kymora::Document third = EmptyRecording();
    AddRecord(third, signals, PaneRecords - 1);
    // The third record alone sets the value ranges, and the first two are drawn to the same scale;
    // their values beyond it fall outside the middle nine tenths of the lane.
    const std::pair<double, double> ranges[2] = {RangeOf(third, 0), RangeOf(third, 1)};

    const ComPtr<kymora::hostobjects::HostDocument> host =
        kymora::hostobjects::HostDocument::create(document);
    const ComPtr<kymora::hostobjects::VazorDataSource> source(
        new kymora::hostobjects::VazorDataSource(*host.Get()));
    // Names the interface through which the object becomes an IUnknown, since a class with several
    // COM interfaces has more than one such base. The pointer holds no reference; source, declared
    // outside both blocks, keeps the object alive for the panes.
    IUnknown* const data = static_cast<IVazorTimelineSource*>(source.Get());

    const auto width = static_cast<LONG>(DataPaneWidth * pageScale);
    const auto height = static_cast<LONG>(DataPaneHeight * pageScale);
    OWL::TWindow window(nullptr, L"vazor data pane");
    window.Attr.Style = WS_POPUP;
    window.Create();
    std::vector<Snapshot> snapshots;
    std::vector<standin::Image> images;
    {
        // The enclosing block ends this pane before window.Destroy() takes away the handle it is
        // attached to.
        VazorDraw::SimpleDataPane pane(data);
        pane.SetChannelPaneCount(2);
        pane.AttachWindow(window.GetHandle(), 0);
        pane.SetClientSize(width, height);
        pane.SetCompressionOnly({1, 1});
        pane.ShowLatestNow();
        AddDrawers(pane, *document, ranges);
        // Comes after the pane has been told to follow the newest data and has its drawers, so the
        // third record reaches it as live data. At 1 tick a column the right edge ends at column
        // 1500.
        kymora::hostobjects::play_recording(*host.Get(), third, PlayedBlock);
        const auto snap = [&](const wchar_t* caption) {
            auto [image, panel] = DrawnPane(pane, width, height, nullptr);
            images.push_back(std::move(image));
            snapshots.push_back({caption, std::move(panel)});
        };
        snap(L"After sampling the third record, following the newest data (1 tick a column)");
        // Tick 250 of record 1, which starts at column 500: column 750 comes to the middle of the
        // data width.
        pane.ShowPoint(PaneRecordTicks / 2, 1, 1);
        snap(L"Scrolled back to the middle of the second record");
        // The pair is ticks, then columns. Each record of 500 ticks takes 500 / 3 rounded up, 167
        // columns, so the three take 501 and fit into the 598 of the data width at 96 dpi.
        pane.SetCompressionOnly({3, 1});
        pane.ShowLatestNow();
        snap(L"3 ticks a column: the three records, right-aligned in the data width");
    }
    {
        // The printer's pane: the same size on paper, at the printer's resolution.
        standin::set_printer_dpi(PrinterDpi);
        // Created after the printer resolution is set, so that the context is made with it. The
        // setting goes back to 0 once this context is deleted.
        const HDC printer = CreateDCW(L"WINSPOOL", L"Printer", nullptr, nullptr);
        // The printed size depends on the printer's resolution and not on the page's: at 600 dpi
        // the factor is 6.25, and 600 × 200 becomes 3750 × 1250.
        const double printScale = PrinterDpi / 96.0;
        const auto printWidth = static_cast<LONG>(DataPaneWidth * printScale);
        const auto printHeight = static_cast<LONG>(DataPaneHeight * printScale);
        VazorDraw::SimpleDataPane pane(data);
        // Adds the print flag to those the pane already has. DescribePane and DrawnPane both ask
        // Printing(), and the latter then brackets its painting with BeginPrint and EndPrint.
        pane.SetPaneFlags(pane.GetPaneFlags() | VazorDraw::PaneForPrint);
        pane.SetBackgroundColour(RGB(0, 0, 0));
        pane.SetChannelPaneCount(2);
        pane.AttachWindow(nullptr, 0);
        // This pane has no window, so it is given a printer-compatible context while its client
        // size is set. The context may go after EndPrint, as DrawnPane begins printing again on
        // its own.
        const HDC measure = CreateCompatibleDC(printer);
        pane.BeginPrint(measure);
        pane.SetClientSize(printWidth, printHeight);
        pane.EndPrint();
        DeleteDC(measure);
        // 12 columns for 5 ticks: the 1500 ticks take 3600 of the 3748 columns.
        pane.SetCompressionOnly({5, 12});
        pane.ShowLatestNow();
        AddDrawers(pane, *document, ranges);
        auto [image, panel] = DrawnPane(pane, printWidth, printHeight, printer);
        images.push_back(std::move(image));
        snapshots.push_back({L"For a printer at 600 dpi, a black background drawn white "
                             L"(shown at 96 / 600 of its size)",
                             std::move(panel)});
        DeleteDC(printer);
        standin::set_printer_dpi(0);
    }
    window.Destroy();

    int pageWidth = width;
    for (const Snapshot& snapshot : snapshots)
        pageWidth = std::max(pageWidth, Sheet::CaptionWidth(snapshot.caption));
    const int caption = CaptionRoom();
    // The height repeats the steps of y in the loop below, one margin and then a caption, a pane
    // and a margin for each snapshot, so the two have to change together.
    Sheet sheet(2 * PageMargin + pageWidth,
                PageMargin + static_cast<int>(snapshots.size()) * (caption + height + PageMargin));
    DataPanePicture picture;
    int y = PageMargin;
    for (std::size_t i = 0; i < snapshots.size(); ++i) {
        DataPanePanel& panel = snapshots[i].panel;
        sheet.Caption(PageMargin, y, snapshots[i].caption);
        y += caption;
        // The area is in the sheet's coordinates, whereas the lanes, scale and starts in the panel
        // stay in the pane's own.
        panel.area = {PageMargin, y, PageMargin + width, y + height};
        // The print picture is shrunk here to the size of the others. The paste must come before
        // the image is moved into the panel, which keeps it at full size for exact pixel checks.
        sheet.PasteScaled(images[i], panel.area);
        sheet.Outline(panel.area, PaneFrameColour);
        panel.image = std::move(images[i]);
        picture.panels.push_back(std::move(panel));
        y += height + PageMargin;
    }
    picture.image = sheet.Picture();
    return picture;
}

}  // namespace gallery::vazor

namespace gallery {

// Keeps the sheet alone; the panels' geometry is dropped, being of use to callers of
// DrawDataPanes.
standin::Image VazorDataPanePage(const PageOptions& options)
{
    return vazor::DrawDataPanes(options).image;
}

}  // namespace gallery

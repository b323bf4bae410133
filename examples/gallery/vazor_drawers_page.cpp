/*
 * Draws record drawers at work over a simulated pressure recording and returns, with the page, the
 * numbers a test can compare it with. DrawDrawers makes the recording, has the calculation engine
 * find the beats, then sets up a pane three times: twice on a window and once into a metafile. For
 * each pane AxisFor turns the lane's rectangle into a value axis, Install gives axis and drawers
 * to the pane, and Describe notes the geometry before painting. Guide lines and the event type are
 * set through free functions, outside any pane, so they must be in place before the panes paint.
 */
#include "examples/gallery/vazor_drawers_page.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "analysis/calc_descriptors.h"
#include "analysis/detector_class_objects.h"
#include "examples/gallery/page_scope.h"
#include "examples/gallery/sheet.h"
#include "kymora/calc/calc_document.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/calc/document_data.h"
#include "kymora/document.h"
#include "kymora/graphservices/graph_services.h"
#include "kymora/hostobjects/event_types.h"
#include "kymora/hostobjects/host_document.h"
#include "kymora/hostobjects/host_services.h"
#include "kymora/hostobjects/time_axis_preferences.h"
#include "kymora/hostobjects/vazor_data_source.h"
#include "platform/owl/window.h"
#include "platform/win32/enhanced_metafile.h"
#include "platform/win32/printing.h"
#include "settings/vazordraw/preview_data_pane.h"
#include "settings/vazordraw/drawing_settings.h"
#include "settings/vazordraw/event_drawer.h"
#include "settings/vazordraw/graticule_drawer.h"
#include "settings/vazordraw/poly_line_trace_drawer.h"
#include "simulator/beat_simulator.h"

namespace gallery::vazor {
namespace {

using VazorDraw::VazorValueTransform;

// Two records of 1500 ticks make 3000, which at 5 ticks a column take exactly the 600 columns of
// the pane. Change one of these numbers and the others have to follow, or the records no longer
// fill the first pane.
constexpr std::size_t Records = 2;
constexpr std::int64_t RecordTicks = 1500;
constexpr ULONG ObjectServiceKey = 0x8000000A;
constexpr COLORREF DrawersFrameColour = RGB(200, 200, 200);
// The value axis of the lane (mmHg): its view and the limits beyond which the grid shades.
constexpr double ViewLow = -10.0;
constexpr double ViewHigh = 150.0;
// The view reaches 10 mmHg below the lower limit and 30 above the upper one, so the areas beyond
// both limits lie within the lane.
constexpr double LimitLow = 0.0;
constexpr double LimitHigh = 120.0;

// A record of a mouse's pressure at 1000 Hz, 600 beats a minute, cut in two.
std::shared_ptr<kymora::Document> Recording()
{
    simulator::SimulationOptions options;
    options.sample_rate = 1.0 / SampleSeconds;
    // One sample more than the two records take: 3001 at 1 ms, where the loop below reads samples
    // 0 to 2999.
    options.duration = (Records * RecordTicks + 1) * SampleSeconds;
    const simulator::Simulation simulation = simulator::simulate(options);
    auto document = std::make_shared<kymora::Document>();
    document->add_channel(L"Pressure", L"mmHg");
    for (std::size_t record = 0; record < Records; ++record) {
        document->add_record(5.0 * static_cast<double>(record), SampleSeconds);
        // The second record begins at sample 1500, right where the first one ended, so the
        // pressure itself has no gap at the cut.
        document->append_samples(record, 0, std::span<const float>(simulation.recorded.pressure.data() +
                                                                       record * RecordTicks,
                                                                   RecordTicks));
    }
    return document;
}

// The detector's events in a record, and the type they carry.
std::vector<LONG> DetectorTicks(const kymora::calc::CalcDocument& engine, std::size_t channel,
                                std::size_t record, ULONG* type)
{
    // The plan is dereferenced at once, so the channel must already have its expression when this
    // is called.
    const ComPtr<IUnknown> stream = engine.open(*engine.virtual_channel_plan(channel), record);
    ComPtr<IEnumEventEx> events;
    stream->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(events.ReleaseAndGetAddressOf()));
    // The type goes to the caller's variable on each call. When called for several records with
    // the same variable, the last record's type is what remains.
    events->GetEventTypeId(type);
    return kymora::calc::event_ticks(stream.Get());
}

// The record drawers of one lane, as the settings preview installs them.
struct Drawers {
    ComPtr<VazorDraw::GraticuleDrawer> grid;
    ComPtr<IVazorRecordDrawer> trace;
    ComPtr<IVazorRecordDrawer> marks;
};

// The lane's value axis: its ticks, its limits and the rows of its values.
struct ValueAxis {
    ComPtr<IGraphAxis> axis;
    VazorValueTransform rows;
};

// Needs the lane's final rectangle: the transform is read back from the axis after its rectangle
// and view are set, so an axis made before the pane has its size would put values on the wrong
// rows.
ValueAxis AxisFor(const RECT& lane)
{
    ValueAxis made;
    kymora::graphservices::graph_services()->CreateAxis(0, 0, GraphAxisKindY, made.axis.ReleaseAndGetAddressOf());
    made.axis->SetRect(&lane);
    // The upper end comes first, here and in SetLimits.
    made.axis->SetView(ViewHigh, ViewLow);
    ComPtr<IGraphAxisOptions> options;
    made.axis->QueryInterface(IID_IGraphAxisOptions, reinterpret_cast<void**>(options.ReleaseAndGetAddressOf()));
    options->SetLimits(LimitHigh, LimitLow);
    MGraph1::Transform transform;
    made.axis->GetTransform(&transform);
    made.rows = {transform.scale, transform.offset};
    return made;
}

// The drawers added to the pane's lane, its range set from the axis.
void Install(VazorDraw::DataPane& pane, const Drawers& drawers, const ValueAxis& axis,
             IUnknown* settings)
{
    // The same three steps serve the window panes and the metafile, so their pictures differ by
    // drawers, compression and target, not by how the lane was set up.
    IUnknown* const host = kymora::hostobjects::host_service(ObjectServiceKey);
    for (IVazorRecordDrawer* drawer : {static_cast<IVazorRecordDrawer*>(drawers.grid.Get()),
                                       drawers.trace.Get(), drawers.marks.Get()}) {
        pane.AttachDrawer(0, drawer, 0);
        drawer->ApplySettings(settings, host, -1);
    }
    // The lane and the grid get the same transform, which keeps the grid's lines on the rows where
    // the lane places those values. The grid takes the axis object as well, since its ticks and
    // limits are there and not in the transform.
    pane.Lane(0)->SetSideRange(1, axis.rows);
    drawers.grid->SetRange(1, &axis.rows, axis.axis.Get());
}

// The pane drawn whole into a picture of its client size.
standin::Image Drawn(VazorDraw::DataPane& pane, LONG width, LONG height)
{
    const Sheet canvas(width, height);
    pane.Paint(canvas.Context(), {0, 0, width, height}, true);
    return canvas.Picture();
}

// A metafile played into a bitmap made for a printer at ReplayDpi, over the pane's size there.
standin::Image Replayed(HENHMETAFILE metafile)
{
    // The resolution has to be set before the device context is created and goes back to 0 at the
    // end, so that later pages don't inherit it.
    standin::set_printer_dpi(ReplayDpi);
    const HDC printer = CreateDCW(L"WINSPOOL", L"Printer", nullptr, nullptr);
    standin::Image image;
    {
        // 600 by 220 pixels at 96 DPI become 3750 by 1375 at 600 dpi, whatever the page's own
        // resolution is.
        const LONG width = DrawersPaneWidth * ReplayDpi / 96;
        const LONG height = DrawersPaneHeight * ReplayDpi / 96;
        // The inner block ends the sheet's life before DeleteDC, because the sheet was made with
        // the printer's context.
        const Sheet canvas(width, height, printer);
        const RECT all{0, 0, width, height};
        PlayEnhMetaFile(canvas.Context(), metafile, &all);
        image = canvas.Picture();
    }
    DeleteDC(printer);
    standin::set_printer_dpi(0);
    return image;
}

// Call this once the pane has its size, compression and scroll position, as the columns noted here
// depend on them.
void Describe(DrawersPanel& panel, VazorDraw::DataPane& pane,
              const std::vector<std::vector<LONG>>& beats)
{
    panel.lane = pane.Lane(0)->DrawRect();
    const VSK::Rational compression = pane.GetCompression();
    panel.numerator = compression.Numerator();
    panel.denominator = compression.Denominator();
    for (LONG record = 0; record < static_cast<LONG>(Records); ++record) {
        VazorRecordInfo info;
        pane.Timeline()->GetRecordInfo(record, &info);
        // Columns are relative to the pane's left edge as it is scrolled now. At 5 ticks a column
        // with the first record at column 0, a record 1500 ticks long spans 300 columns.
        panel.recordColumns.push_back(static_cast<LONG>(pane.PixelOfPosition(info.startColumn)));
    }
    panel.beats = beats;
}

}  // namespace

DrawersPicture DrawDrawers(const PageOptions& options)
{
    const PageScope scope(options);
    kymora::graphservices::register_graph_services();
    // The expression set below names PVEdpDet, so its class is registered before the engine is
    // asked to use it.
    kymora::calc::CalcRegistry::instance().register_class(Tavrin::PVEdpDetGUID, &Tavrin::PVEdpDetClass());

    const auto document = Recording();
    const ComPtr<kymora::hostobjects::HostDocument> host = kymora::hostobjects::HostDocument::create(document);
    kymora::calc::CalcDocument& engine = host->engine();
    const std::size_t detector = engine.create_virtual_channel(L"vch1");
    engine.set_expression(detector, L"PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20)");
    // The host numbers calculated channels from VirtualChannelBase upwards, and the event drawer
    // is given this number, not the engine's own index.
    const auto events = static_cast<LONG>(kymora::calc::VirtualChannelBase + detector);
    std::vector<std::vector<LONG>> beats;
    ULONG beatType = 0;
    for (std::size_t record = 0; record < Records; ++record)
        beats.push_back(DetectorTicks(engine, detector, record, &beatType));
    // Zero means that neither record's stream gave a type. The colour and name are then left
    // unset, as there is nothing to attach them to.
    if (beatType != 0) kymora::hostobjects::set_event_type(beatType, BeatColour, L"End-diastole");
    kymora::hostobjects::set_guide_line(0, 1, {true, true, RGB(0, 150, 0), 20.0, {L"EDP", L""}});
    kymora::hostobjects::set_guide_line(0, 2, {true, true, RGB(200, 0, 200), 100.0, {L"ESP", L""}});

    const ComPtr<kymora::hostobjects::VazorDataSource> source(new kymora::hostobjects::VazorDataSource(*host.Get()));
    // Going through IVazorTimelineSource settles which base supplies the IUnknown pointer, which
    // matters when a class has several interfaces that derive from it.
    IUnknown* const data = static_cast<IVazorTimelineSource*>(source.Get());
    const ComPtr<VazorDraw::VazorDrawingSettings> settings(new VazorDraw::VazorDrawingSettings);
    settings->gridColour = DrawersGridColour;
    const double pageScale = options.dpi / 96.0;
    const auto width = static_cast<LONG>(DrawersPaneWidth * pageScale);
    const auto height = static_cast<LONG>(DrawersPaneHeight * pageScale);
    // The panes need a window handle to attach to. The window isn't shown here, and it is
    // destroyed after the panes, which end with their blocks.
    OWL::TWindow window(nullptr, L"vazor drawers");
    window.Attr.Style = WS_POPUP;
    window.Create();

    // Each call gives a fresh set, so the zoomed pane doesn't share drawers, with their settings
    // and range, with the first pane.
    const auto makeDrawers = [&] {
        return Drawers{ComPtr<VazorDraw::GraticuleDrawer>(
                           new VazorDraw::GraticuleDrawer({0, VazorDraw::HostChannelKind}, 1, DrawersGridColour)),
                       ComPtr<IVazorRecordDrawer>(new VazorDraw::PolyLineTraceDrawer(
                           {0, VazorDraw::HostChannelKind}, 1, DrawersTraceColour)),
                       ComPtr<IVazorRecordDrawer>(new VazorDraw::EventDrawer({events, VazorDraw::HostChannelKind}))};
    };
    struct Shot {
        std::wstring caption;
        DrawersPanel panel;
    };
    std::vector<Shot> shots;
    Drawers first = makeDrawers();
    // The ratio keeps the time span fixed as the resolution changes. At 96 DPI it is 480/96, or 5
    // ticks a column over 600 columns; at 192 it is 480/192, or 2.5 over 1200. Both cover 3000
    // ticks.
    const VSK::Rational dense(DenseTicks * 96, options.dpi);
    for (const bool zoomed : {false, true}) {
        VazorDraw::SimpleDataPane pane(data);
        pane.SetChannelPaneCount(1);
        pane.AttachWindow(window.GetHandle(), 0);
        pane.SetClientSize(width, height);
        // One tick a column shows 600 ticks at 96 DPI, the first 0.6 s, and more at a higher
        // resolution because the pane has more columns.
        pane.SetCompressionOnly(zoomed ? VSK::Rational(1, 1) : dense);
        pane.ShowPoint(0, 0, 2);
        // The unzoomed pass holds references to the same drawers as `first`, which therefore
        // outlive their pane and can be cloned for the metafile below.
        const Drawers drawers = zoomed ? makeDrawers() : first;
        Install(pane, drawers, AxisFor(pane.Lane(0)->DrawRect()), settings.Get());
        // The host highlights its newest record, the second.
        pane.Lane(0)->ForwardStartHighlight(1, false);
        Shot shot{zoomed ? L"1 tick a column: the first seconds, each beat's end-diastole marked"
                         : L"Both records: the grid's time steps, the trace, a mark at each beat, the "
                           L"second record highlighted, guide lines at 20 and 100 mmHg",
                  {}};
        Describe(shot.panel, pane, beats);
        shot.panel.image = Drawn(pane, width, height);
        shots.push_back(std::move(shot));
    }
    {
        // The first pane's drawers copied for a metafile of the screen's resolution: the pane
        // draws straight into it.
        VazorDraw::SimpleDataPane pane(data);
        pane.SetPaneFlags(pane.GetPaneFlags() | VazorDraw::PaneForPrint);
        pane.SetChannelPaneCount(1);
        pane.AttachWindow(nullptr, 0);
        const auto dpi = static_cast<int>(options.dpi);
        // The frame is given in hundredths of a millimetre, 2540 to the inch. A width of 600
        // pixels at 96 DPI gives 15875, or 158.75 mm.
        const RECT frame{0, 0, MulDiv(width, 2540, dpi), MulDiv(height, 2540, dpi)};
        const HDC recording = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
        pane.BeginPrint(recording);
        pane.SetClientSize(width, height);
        pane.SetCompressionOnly(dense);
        pane.ShowPoint(0, 0, 2);
        Drawers copies;
        IVazorRecordDrawer* copy = nullptr;
        // Clone returns a new reference through `copy` and Attach takes it over without adding
        // another, so the variable can be reused for the next drawer. The downcast relies on a
        // grid's clone being a GraticuleDrawer too.
        first.grid->Clone(VazorDraw::CloneForMetafile, &copy);
        copies.grid.Attach(static_cast<VazorDraw::GraticuleDrawer*>(copy));
        first.trace->Clone(0, &copy);
        copies.trace.Attach(copy);
        first.marks->Clone(0, &copy);
        copies.marks.Attach(copy);
        Install(pane, copies, AxisFor(pane.Lane(0)->DrawRect()), settings.Get());
        DrawersPanel panel;
        Describe(panel, pane, beats);
        const RECT all{0, 0, width, height};
        pane.Paint(recording, all, true);
        // The pane has to finish with the recording context first, since CloseEnhMetaFile ends
        // that context and turns it into the metafile handle.
        pane.EndPrint();
        const HENHMETAFILE metafile = CloseEnhMetaFile(recording);
        panel.image = Replayed(metafile);
        panel.replayed = true;
        DeleteEnhMetaFile(metafile);
        shots.push_back({L"The first pane recorded into a metafile, replayed at 600 dpi and shown at the size of the others",
                         std::move(panel)});
    }
    window.Destroy();
    kymora::hostobjects::clear_guide_lines();

    // Captions in the page's resolution.
    const auto captionHeight = static_cast<int>(CaptionHeight * pageScale);
    int pageWidth = width;
    // The page widens for a long caption, while the panels keep the width of the pane.
    for (const Shot& shot : shots) pageWidth = std::max(pageWidth, Sheet::CaptionWidth(shot.caption.c_str()));
    Sheet sheet(2 * PageMargin + pageWidth,
                PageMargin + static_cast<int>(shots.size()) * (captionHeight + height + PageMargin));
    DrawersPicture picture;
    int y = PageMargin;
    for (Shot& shot : shots) {
        DrawersPanel& panel = shot.panel;
        sheet.Caption(PageMargin, y, shot.caption.c_str());
        y += captionHeight;
        panel.area = {PageMargin, y, PageMargin + width, y + height};
        // The two window panels already have the size of this area; the replayed one is larger or
        // smaller, depending on the page's resolution, and is scaled to fit.
        sheet.PasteScaled(panel.image, panel.area);
        sheet.Outline(panel.area, DrawersFrameColour);
        // The shot's panel is empty after the move, so this comes after its last use in the loop.
        picture.panels.push_back(std::move(panel));
        y += height + PageMargin;
    }
    picture.image = sheet.Picture();
    return picture;
}

}  // namespace gallery::vazor

namespace gallery {

// Returns the picture alone; callers that need the panels' geometry use DrawDrawers.
standin::Image VazorDrawersPage(const PageOptions& options)
{
    return vazor::DrawDrawers(options).image;
}

}  // namespace gallery

#include "examples/gallery/vazor_preview_page.h"

#include <algorithm>
#include <memory>
#include <span>

#include "analysis/calc_descriptors.h"
#include "analysis/detector_class_objects.h"
#include "examples/gallery/page_scope.h"
#include "examples/gallery/sheet.h"
#include "examples/gallery/vazor_drawers_page.h"
#include "kymora/calc/calc_document.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/calc/document_data.h"
#include "kymora/document.h"
#include "kymora/graphservices/graph_services.h"
#include "kymora/hostobjects/host_document.h"
#include "kymora/hostobjects/sampler.h"
#include "kymora/hostobjects/vazor_data_source.h"
#include "platform/win32/messages.h"
#include "platform/win32/timers.h"
#include "controls/ux_button_gadget.h"
#include "platform/win32/input.h"
#include "settings/vazordraw/data_win.h"
#include "settings/vazordraw/preview_control_win.h"
#include "settings/vazordraw/event_drawer.h"
#include "settings/vazordraw/graticule_drawer.h"
#include "settings/vazordraw/poly_line_trace_drawer.h"
#include "simulator/beat_simulator.h"

namespace gallery::vazor {
namespace {

constexpr std::int64_t PreviewRecordTicks = 3000;
constexpr unsigned SamplerPeriod = 50;
constexpr std::int64_t SamplerBlock = 100;

std::shared_ptr<kymora::Document> SimulatedPressure(std::size_t records)
{
    simulator::SimulationOptions options;
    options.sample_rate = 1.0 / SampleSeconds;
    options.duration = (records * PreviewRecordTicks + 1) * SampleSeconds;
    const simulator::Simulation simulation = simulator::simulate(options);
    auto document = std::make_shared<kymora::Document>();
    document->add_channel(L"Pressure", L"mmHg");
    for (std::size_t record = 0; record < records; ++record) {
        document->add_record(5.0 * static_cast<double>(record), SampleSeconds);
        document->append_samples(record, 0,
                                 std::span<const float>(simulation.recorded.pressure.data() + record * PreviewRecordTicks,
                                                        PreviewRecordTicks));
    }
    return document;
}

class Frame : public OWL::TWindow {
public:
    Frame(int width, int height) : OWL::TWindow(nullptr, L"preview")
    {
        Attr.Style = WS_POPUP | WS_VISIBLE;
        Attr.W = width;
        Attr.H = height;
    }
};

// The window over a host document, its drawers installed; sampling for 101 and 102.
standin::Image Preview(const PageOptions& options, LONG state, const wchar_t* detector)
{
    const double scale = options.dpi / 96.0;
    const auto width = static_cast<int>(PreviewWidth * scale);
    const auto height = static_cast<int>(PreviewHeight * scale);
    const ComPtr<kymora::hostobjects::HostDocument> host =
        kymora::hostobjects::HostDocument::create(SimulatedPressure(1));
    kymora::calc::CalcDocument& engine = host->engine();
    const std::size_t beats = engine.create_virtual_channel(L"vch1");
    engine.set_expression(beats, detector);
    const auto events = static_cast<LONG>(kymora::calc::VirtualChannelBase + beats);
    const ComPtr<kymora::hostobjects::VazorDataSource> source(new kymora::hostobjects::VazorDataSource(*host.Get()));
    const ComPtr<kymora::hostobjects::Sampler> sampler(
        new kymora::hostobjects::Sampler(*host.Get(), SimulatedPressure(2), SamplerBlock, SamplerPeriod));

    Frame frame(width, height);
    frame.Create();
    VazorDraw::PreviewDataWinWButtons window(&frame, static_cast<IVazorTimelineSource*>(source.Get()), 0x40000000);
    window.Attr.W = width;
    window.Attr.H = height;
    window.SetLeftStripWidth(static_cast<LONG>(30 * scale));
    window.EnableTraceBar();
    window.Create();
    window.SetSampler(sampler.Get());
    for (IVazorRecordDrawer* drawer :
         {static_cast<IVazorRecordDrawer*>(new VazorDraw::GraticuleDrawer({0, VazorDraw::HostChannelKind}, 1,
                                                                         DrawersGridColour)),
          static_cast<IVazorRecordDrawer*>(
              new VazorDraw::PolyLineTraceDrawer({0, VazorDraw::HostChannelKind}, 1, DrawersTraceColour)),
          static_cast<IVazorRecordDrawer*>(new VazorDraw::EventDrawer({events, VazorDraw::HostChannelKind}))}) {
        const ComPtr<IVazorRecordDrawer> kept(drawer);
        window.AddTraceDrawer(drawer);
    }
    window.SetCompressionAndPosition(VSK::Rational(6, 1), std::nullopt);
    window.Lane(0)->OnAutoScale(0, 0);
    if (state != VazorDraw::VazorViewState) {
        // The start button pressed as a user presses it.
        auto* bar = dynamic_cast<VazorDraw::PreviewControlWin*>(window.GetPreviewControl());
        const RECT& start = bar->Button(VazorDraw::PreviewControlWin::StartId)->GetBounds();
        const POINT at = bar->ClientToScreen({(start.left + start.right) / 2, (start.top + start.bottom) / 2});
        standin::click(standin::MouseButton::left, at.x, at.y);
        standin::pump_messages();
        for (int tick = 0; tick < 25; ++tick) {
            standin::advance_clock(SamplerPeriod);
            standin::pump_messages();
        }
        if (state == VazorDraw::SamplingPausedState) window.SamplingCommand(VazorDraw::SamplingPausedState);
    }
    frame.Invalidate(true);
    RedrawWindow(frame.GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    standin::pump_messages();
    standin::Image image = standin::window_image(frame.GetHandle());
    window.SetSampler(nullptr);
    window.Destroy();
    frame.Destroy();
    return image;
}

}  // namespace

}  // namespace gallery::vazor

namespace gallery {

standin::Image VazorPreviewPage(const PageOptions& options)
{
    const PageScope scope(options);
    kymora::graphservices::register_graph_services();
    kymora::calc::CalcRegistry::instance().register_class(Tavrin::PVEdpDetGUID, &Tavrin::PVEdpDetClass());
    const wchar_t* detector = L"PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20)";
    struct Shot {
        const wchar_t* caption;
        standin::Image image;
    };
    const Shot shots[] = {
        {L"The recorded data: the vazor view's button down, the beats marked, all bars", vazor::Preview(options, VazorDraw::VazorViewState, detector)},
        {L"Sampling started with its button: the sampler's blocks shown as they come, the newest at the right edge", vazor::Preview(options, VazorDraw::SamplingRunState, detector)},
    };
    const double scale = options.dpi / 96.0;
    const auto captionHeight = static_cast<int>(CaptionHeight * scale);
    int pageWidth = 0, pageHeight = PageMargin;
    for (const Shot& shot : shots) {
        pageWidth = std::max({pageWidth, shot.image.width, Sheet::CaptionWidth(shot.caption)});
        pageHeight += captionHeight + shot.image.height + PageMargin;
    }
    Sheet sheet(2 * PageMargin + pageWidth, pageHeight);
    int y = PageMargin;
    for (const Shot& shot : shots) {
        sheet.Caption(PageMargin, y, shot.caption);
        y += captionHeight;
        sheet.Paste(shot.image, PageMargin, y);
        sheet.Outline({PageMargin, y, PageMargin + shot.image.width, y + shot.image.height},
                      RGB(200, 200, 200));
        y += shot.image.height + PageMargin;
    }
    return sheet.Picture();
}

}  // namespace gallery

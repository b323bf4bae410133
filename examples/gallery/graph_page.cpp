/*
 * Turns a set of arguments into a picture of a graph. DrawGraph sets the monitor's DPI, creates a
 * borderless frame holding one graph window, gives it the axes and a plotter for each series, runs
 * the caller's hook, lays the graph out and pumps messages before it captures the frame. The
 * windows are locals, so the image and plot rectangle are taken while they still exist.
 */
#include "examples/gallery/graph_page.h"

#include "examples/gallery/pages.h"
#include "graph/graph2d_window.h"
#include "graph/xyc_array_data.h"
#include "graph/xyc_plotter.h"
#include "kymora/graphservices/graph_services.h"
#include "platform/win32/messages.h"
#include "platform/win32/monitors.h"

namespace gallery {
namespace graph {
namespace {

// A plotter that owns its series, for the graph to own.
MGraph1::XYCPlotter* PlotterOf(const Series& series)
{
    auto* data = new MGraph1::XYCArrayData;
    data->X = series.x;
    data->Y = series.y;
    data->Colour = series.colour;
    data->Flags = series.flags;
    data->Name = series.name;
    data->SetLegendRow(series.legendRow);
    // A series that sets no highlight hands on its default of 2147483647 in both coordinates.
    data->HighlightX = series.highlightX;
    data->HighlightY = series.highlightY;
    data->HighlightSizeFactor = 1;
    data->HighlightColour = RGB(220, 0, 0);
    auto* plotter = new MGraph1::XYCPlotter;
    plotter->SetData(data, 0, true);
    return plotter;
}

}  // namespace

Picture DrawGraph(const Arguments& arguments, unsigned dpi)
{
    // The graph's axes come from the host's graph services, which this program stands up.
    kymora::graphservices::register_graph_services();
    standin::set_monitor_dpi(dpi);
    // MulDiv rounds to the nearest pixel: an inset of 5 at 144 DPI is 7.5 and becomes 8.
    const auto scaled = [dpi](int pixels) { return MulDiv(pixels, static_cast<int>(dpi), 96); };
    OWL::TWindow frame(nullptr, L"Graph");
    frame.Attr.Style = WS_POPUP | WS_VISIBLE;
    frame.Attr.X = frame.Attr.Y = 0;
    frame.Attr.W = scaled(arguments.width);
    frame.Attr.H = scaled(arguments.height);
    // Constructed before the frame's Create, so that OWL creates it as a child along with the
    // frame.
    MGraph1::Graph2DWindow graph(&frame);
    graph.Attr.W = frame.Attr.W;
    graph.Attr.H = frame.Attr.H;
    frame.Create();
    graph.SetInsets({scaled(5), scaled(5), scaled(5), scaled(5)});
    graph.SetAxesProperty5(scaled(60));
    graph.SetXAxisTitle(arguments.xTitle);
    graph.SetXAxisUnits(arguments.xUnits);
    graph.SetYAxisTitle(arguments.yTitle);
    graph.SetYAxisUnits(arguments.yUnits);
    graph.SetDomain(arguments.domainMin, arguments.domainMax);
    graph.SetRange(arguments.rangeMin, arguments.rangeMax);
    for (const Series& series : arguments.series) graph.AddPlotter(PlotterOf(series), true);
    if (arguments.decorate) arguments.decorate(graph);
    graph.LayoutGraph(graph.GetClientRect(), true);
    standin::pump_messages();
    Picture picture{standin::window_image(frame.GetHandle()), graph.GetPlotRect(graph.GetFrame())};
    standin::set_monitor_dpi(96);
    return picture;
}

}  // namespace graph

standin::Image GraphPage(const PageOptions& options)
{
    // Default arguments hold no series, so the picture shows the bare axes, 0 to 50 by 0 to 120.
    return graph::DrawGraph({}, options.dpi).image;
}

}  // namespace gallery

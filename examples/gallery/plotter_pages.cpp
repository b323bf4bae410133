// The plotters' pages: every glyph shape of the XYC plotters with its legend entry, and a
// graph of 1,000 points in two series with a highlighted point, a labelled regression segment
// and an exponential curve.

#include <cmath>
#include <random>

#include "examples/gallery/graph_page.h"
#include "examples/gallery/page_scope.h"
#include "examples/gallery/pages.h"
#include "graph/function_plotter.h"
#include "graph/graph2d_drawer.h"
#include "graph/xyc_plotter.h"

namespace gallery {
namespace {

using namespace MGraph1::XYCStyle;

// The regression and the fit the series page shows, with their labels.
class Relations : public MGraph1::FunctionGlyphPlotData {
public:
    bool GetRegressionLine(double, double, LONG, std::vector<MGraph1::GlyphRecord>& marks) override
    {
        MGraph1::GlyphRecord line;
        line.Kind = MGraph1::GlyphRecord::Segment;
        line.X = 5.0;
        line.Y = 0.0;
        line.X2 = 45.0;
        line.Y2 = 120.0;
        line.Colour = RGB(128, 128, 128);
        line.Label = L"ESPVR: P = 3.0 (V - 5.0)";
        line.ShowSample = true;
        marks = {line};
        return true;
    }
    bool GetRegressionCurve(double, double, LONG,
                            std::vector<MGraph1::FunctionCurve>& curves) override
    {
        MGraph1::FunctionCurve curve;
        curve.Colour = RGB(0, 128, 0);
        curve.Label = &m_label;
        curve.A = 2.0;
        curve.B = 0.06;
        curves = {curve};
        return true;
    }

private:
    const MGraph1::FunctionLabel m_label{L"EDPVR: P = 2.0 exp(0.06 V)", true};
};

}  // namespace

standin::Image GlyphsPage(const PageOptions& options)
{
    // One row per shape, its legend entry at the left, five points along the row.
    static constexpr ULONG shapes[] = {FilledTriangleUp, FilledSquare, FilledDiamond,
                                       FilledTriangleDown, TriangleUp, Square,
                                       Diamond, TriangleDown};
    static constexpr const wchar_t* names[] = {
        L"0x8 filled triangle", L"0x10 filled square", L"0x20 filled diamond",
        L"0x40 filled triangle down", L"0x80 triangle", L"0x100 square",
        L"0x200 diamond", L"0x400 triangle down"};
    graph::Arguments arguments;
    arguments.domainMax = 10.0;
    arguments.rangeMax = 11.0;
    arguments.xTitle = L"x";
    arguments.xUnits.clear();
    arguments.yTitle = L"y";
    arguments.yUnits.clear();
    for (int row = 0; row < 8; ++row) {
        graph::Series series;
        series.flags = Glyphs | Lines | Legend | shapes[row];
        series.name = names[row];
        series.legendRow = row;
        for (int i = 0; i < 5; ++i) {
            series.x.push_back(6.0f + i);
            series.y.push_back(10.0f - row - 0.3f * (i % 2));
        }
        arguments.series.push_back(series);
    }
    // The cross (no shape bit) and plain pixels along the bottom.
    graph::Series crosses;
    crosses.flags = Glyphs | Lines;
    crosses.colour = RGB(160, 0, 160);
    graph::Series pixels;
    pixels.colour = RGB(220, 0, 0);
    for (int i = 0; i <= 40; ++i) {
        crosses.x.push_back(1.0f + 0.2f * i);
        crosses.y.push_back(1.6f + 0.4f * std::sin(0.5f * i));
        pixels.x.push_back(1.0f + 0.2f * i);
        pixels.y.push_back(0.6f + 0.4f * std::sin(0.5f * i));
    }
    arguments.series.push_back(crosses);
    arguments.series.push_back(pixels);
    return graph::DrawGraph(arguments, options.dpi).image;
}

graph::Arguments graph::SeriesPageArguments(unsigned dpi)
{
    // End-systolic points along P = 3 (V - 5) and end-diastolic ones along P = 2 exp(0.06 V),
    // scattered by a fixed seed.
    std::mt19937 random(29);
    std::normal_distribution<float> scatter(0.0f, 2.5f);
    graph::Arguments arguments;
    graph::Series systolic, diastolic;
    systolic.flags = Glyphs | Lines | Legend | FilledTriangleUp;
    systolic.name = L"End-systole";
    systolic.legendRow = 0;
    diastolic.flags = Glyphs | Lines | Legend | Square;
    diastolic.colour = RGB(0, 128, 0);
    diastolic.name = L"End-diastole";
    diastolic.legendRow = 1;
    for (int i = 0; i < 500; ++i) {
        const float volume = 15.0f + 25.0f * i / 499.0f;
        systolic.x.push_back(volume + 0.3f * scatter(random));
        systolic.y.push_back(3.0f * (volume - 5.0f) + scatter(random));
        const float filling = 20.0f + 25.0f * i / 499.0f;
        diastolic.x.push_back(filling + 0.3f * scatter(random));
        diastolic.y.push_back(2.0f * std::exp(0.06f * filling) + 0.4f * scatter(random));
    }
    systolic.highlightX = systolic.x[250];
    systolic.highlightY = systolic.y[250];
    arguments.series = {systolic, diastolic};
    // The labels right of the legend, one below the other. The legend's entries grow with the
    // resolution, and the labels' indent is in pixels: 180 at 96 dpi, in proportion.
    const int indent = ScaledToPage(180, dpi);
    arguments.decorate = [indent](MGraph1::Graph2DDrawer& graph) {
        auto* relations = new Relations;
        auto* segment = new MGraph1::GlyphPlotter;
        segment->SetData(relations, 0, true);
        segment->SetLabelIndent(indent);
        graph.AddPlotter(segment, true);
        auto* curve = new MGraph1::FunctionGlyphPlotter<MGraph1::ExponentialFunctionPolicy>;
        curve->SetData(new Relations, 0, true);
        curve->SetLabelIndent(indent);
        curve->SetLabelDrop(14);
        curve->SetPenWidth(2.0f);
        graph.AddPlotter(curve, true);
    };
    return arguments;
}

standin::Image SeriesPage(const PageOptions& options)
{
    return graph::DrawGraph(graph::SeriesPageArguments(options.dpi), options.dpi).image;
}

}  // namespace gallery

/*
 * Times XYCPlotter drawing one million coloured points into an off-screen bitmap. Pixels and Lines
 * share DrawMillion and differ only in the style flags they pass. The data, transforms and bitmap
 * are prepared once, so the timed loop holds just the marking of the data as modified and the
 * draw.
 */
#include <benchmark/benchmark.h>

#include <cmath>

#include "graph/xyc_array_data.h"
#include "graph/xyc_plotter.h"
#include "platform/win32/gdi.h"
#include "platform/win32/painting.h"

namespace {

using namespace MGraph1;

constexpr int Points = 1000000;
constexpr RECT Plot{0, 0, 1000, 600};

// A million points of a noisy loop-like trace over x from 0 to 100 and y from 0 to 60, in two
// colours, mapped onto the plot at 10 pixels a unit.
void DrawMillion(benchmark::State& state, ULONG flags)
{
    XYCArrayData data;
    data.X.reserve(Points);
    data.Y.reserve(Points);
    for (int i = 0; i < Points; ++i) {
        const double t = i * 0.001;
        // x stays within 3 to 97 and y within 2 to 58, so the trace keeps inside the plot.
        data.X.push_back(static_cast<float>(50.0 + 45.0 * std::sin(t) + 2.0 * std::sin(37.0 * t)));
        data.Y.push_back(static_cast<float>(30.0 + 28.0 * std::cos(1.3 * t)));
        data.Colours.push_back(i % 1000 < 500 ? RGB(0, 0, 160) : RGB(0, 128, 0));
    }
    data.Flags = flags;
    Transform x{10.0, 0.0};
    // Negative because pixel rows grow downward: y = 60 falls on row 0 and y = 0 on row 600.
    Transform y{-10.0, -60.0};
    XYCPlotter plotter;
    plotter.SetXTransform(&x, false);
    plotter.SetYTransform(&y, false);
    plotter.SetData(&data, 0, false);

    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's context, since a new memory context holds a monochrome bitmap and one
    // compatible with it would be monochrome too.
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, Plot.right, Plot.bottom);
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    for (auto _ : state) {
        data.SetModified(true);
        plotter.Draw(dc, nullptr, Plot, Plot);
    }
    state.SetItemsProcessed(state.iterations() * Points);
    // The bitmap has to be selected out before it can be deleted.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

void Pixels(benchmark::State& state) { DrawMillion(state, 0); }
void Lines(benchmark::State& state) { DrawMillion(state, XYCStyle::Lines); }

BENCHMARK(Pixels)->Unit(benchmark::kMillisecond);
BENCHMARK(Lines)->Unit(benchmark::kMillisecond);

}  // namespace

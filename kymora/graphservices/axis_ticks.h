#pragma once

// Where an axis puts its ticks and what it writes at them (docs/graph-axes.md).

#include <string>
#include <vector>

#include "kymora/graphservices/graph_services_api.h"

namespace kymora::graphservices {

struct Tick {
    double value;  // the shown value
    int offset;    // pixels from the axis's low-pixel end: left (x) or top (y)
    std::wstring label;
};

struct TickLayout {
    double step = 0.0;  // 0 when there are no ticks
    std::vector<Tick> ticks;
};

// The step a shown range of `span` gets on `length` pixels when ticks must lie at least
// `spacing` pixels apart: the smallest of 1, 2 and 5 × 10^k that keeps them so.
KYMORA_GRAPH_SERVICES_API double NiceStep(double span, int length, int spacing);

// The text of `value` on an axis whose ticks lie `step` apart.
KYMORA_GRAPH_SERVICES_API std::wstring TickLabel(double value, double step,
                                                 double largestMagnitude);

// The ticks of the shown range [low, high] on an axis of `length` pixels, `horizontal` when
// the low values lie at the left (x), else at the bottom (y). `spacing` is the least distance
// between ticks; `fits(labels, stepPixels)` says whether labels that far apart stay clear of
// each other, else the next larger step is taken. No ticks for a range that is empty, not
// finite or of no length.
template <class Fits>
TickLayout LayOutTicks(double low, double high, int length, bool horizontal, int spacing,
                       Fits fits);

// The offsets and labels for one step (the part of LayOutTicks that does not choose it).
KYMORA_GRAPH_SERVICES_API TickLayout TicksForStep(double low, double high, int length,
                                                  bool horizontal, double step);
// The step after `step` in the 1, 2, 5 sequence.
KYMORA_GRAPH_SERVICES_API double NextNiceStep(double step);

// Where a label `extent` pixels long (along the strip) stands for a tick at `offset` on a strip
// of `length` pixels: its low-pixel end, the label centred on the tick and moved in at the
// strip's ends, so that the strip shows it whole.
KYMORA_GRAPH_SERVICES_API int LabelStart(int offset, int extent, int length);

// Whether each label moved in at a strip's end (LabelStart) stays `gap` pixels clear of the
// label beside it; `extents` holds the labels' lengths along the strip, one per tick.
KYMORA_GRAPH_SERVICES_API bool MovedLabelsClear(const std::vector<Tick>& ticks,
                                                const std::vector<int>& extents, int length,
                                                int gap);

template <class Fits>
TickLayout LayOutTicks(double low, double high, int length, bool horizontal, int spacing,
                       Fits fits)
{
    double step = NiceStep(high - low, length, spacing);
    if (!(step > 0.0)) return {};
    // Each larger step at least halves the count, so a few rounds always end.
    for (int round = 0; round < 64; ++round) {
        TickLayout layout = TicksForStep(low, high, length, horizontal, step);
        const double pixels = step / (high - low) * length;
        if (layout.ticks.size() < 2 || fits(layout.ticks, pixels)) return layout;
        step = NextNiceStep(step);
    }
    return {};
}

}  // namespace kymora::graphservices

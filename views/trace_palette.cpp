/*
 * Keeps one palette for all callers: SetUpTracePalette picks its table by screen depth and `wide`,
 * and GetTraceColour maps a trace index onto it unless a provider answers instead. Before the
 * first set-up the palette is empty and the colour is 0.
 */
#include "views/trace_palette.h"

#include <optional>

#include "host/module_globals.h"
#include "platform/owl/dc.h"
#include "views/data_preview_base.h"

namespace Tavrin {
namespace {

constexpr int FewColours = 12;
constexpr int WideColours = 20;
constexpr int FullCycle = 19;
constexpr int FullCycleStart = 18;
// Screens of this depth or less get the few colours.
constexpr int FewColourBits = 8;

// Both are constant-initialised, so a set-up run from another static's initialiser is not
// overwritten later.
TracePalette palette;
std::optional<bool> setUpFor;

}  // namespace

const TracePalette& CurrentTracePalette() { return palette; }

void SetUpTracePalette(bool wide)
{
    if (setUpFor == wide) return;
    setUpFor = wide;
    const int bits = OWL::TScreenDC().GetDeviceCaps(BITSPIXEL);
    TracePalette made;
    // A low depth wins over `wide`: at 8 bits even the wide palette has 12 colours.
    if (bits <= FewColourBits || wide) {
        made.colours = Globals::Palette1.data();
        made.size = bits <= FewColourBits ? FewColours : WideColours;
        made.cycle = made.size;
    } else {
        made.colours = Globals::Palette2.data();
        made.size = static_cast<int>(Globals::Palette2.size());
        made.cycle = FullCycle;
        made.offset = FullCycleStart;
        made.alternate = Globals::Palette3.data();
        made.bright = Globals::Palette4.data();
    }
    palette = made;
}

COLORREF DataPreviewBase::GetTraceColour(TraceColourProvider* provider, int index)
{
    if (provider != nullptr) return provider->GetTraceColour(index);
    const TracePalette& colours = CurrentTracePalette();
    if (colours.colours == nullptr || colours.cycle <= 0) return 0;
    // The second remainder brings negative indexes into range: with cycle 19 and offset 18, index
    // -1 becomes 18 and gives entry 36, while index 20 gives entry 19.
    const int cycle = ((index % colours.cycle) + colours.cycle) % colours.cycle;
    return colours.colours[cycle + colours.offset];
}

}  // namespace Tavrin

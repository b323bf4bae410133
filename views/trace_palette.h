#pragma once

// The trace colours the views and the settings preview share, set up for the screen's colour
// depth: 12 colours of the basic table at 8 bits or fewer, else 20 of it (wide) or a cycle of 19
// colours of the full table from entry 18. The tables are the module's palettes made at load
// (host/module_globals.h).

#include "platform/win32/gdi.h"

namespace Tavrin {

struct TracePalette {
    const COLORREF* colours = nullptr;
    // How many colours there are, and the cycle's length and first entry.
    int size = 0;
    int cycle = 0;
    int offset = 0;
    // With the full table, its two alternates for other users: entries 17 and 34 lighter, and
    // the bright table; null otherwise.
    const COLORREF* alternate = nullptr;
    const COLORREF* bright = nullptr;
};

// The palette as set up last (set up at load).
const TracePalette& CurrentTracePalette();
// Sets the palette up for the screen: once, and again when `wide` changes.
void SetUpTracePalette(bool wide);

// Something that knows the colours of its traces (its operation 6). The colour of a trace is
// DataPreviewBase::GetTraceColour (data_preview_base.h).
class TraceColourProvider {
public:
    virtual ~TraceColourProvider() = default;
    virtual COLORREF GetTraceColour(int index) = 0;
};

}  // namespace Tavrin

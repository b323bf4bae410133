#pragma once

// The host's preferences of a channel's time axis, as its object service answers them
// (IHostObjectService::GetPreference): two guide lines across a channel's lane at values of
// the channel, off until set, and three options that are off with three values of 0.

#include <string>

#include "host/data_document_interfaces.h"
#include "kymora/hostobjects/hostobjects_api.h"
#include "platform/win32/gdi.h"

namespace kymora::hostobjects {

struct GuideLine {
    bool shown = false;
    bool enabled = false;
    COLORREF colour = RGB(200, 0, 0);
    double value = 0.0;
    std::wstring texts[2];
};

// Guide line 1 or 2 of a channel; std::invalid_argument for another item.
KYMORA_HOSTOBJECTS_API void set_guide_line(LONG channel, LONG item, GuideLine line);
// Every channel's guide lines off again.
KYMORA_HOSTOBJECTS_API void clear_guide_lines();

// The answer to GetPreference; E_INVALIDARG for a code or item the host does not know.
HRESULT time_axis_preference(ULONG code, LONG item, LONG channel, IHostPreference** answer);

}  // namespace kymora::hostobjects

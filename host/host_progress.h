#pragma once

// The host's progress display, as the analysis, the table export and the Davo Raz copy use it.

#include "foundation/wide_string.h"
#include "platform/com/unknown.h"

namespace Tavrin {

// *progress receives the running progress object (one reference), or null when the host has
// no progress class.
void CreateHostProgress(IUnknown** progress, const VSK::String& title, const VSK::String& text,
                        const VSK::String& caption);

}  // namespace Tavrin

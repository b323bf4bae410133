#pragma once

// The status a model's checks return: a code (0 nothing to report, 1 a problem) with a title
// and a message.

#include <cstdint>

#include "foundation/wide_string.h"
#include "platform/win32/windows_types.h"

namespace Tavrin {

struct IdStringPair {
    // The empty status {0, "", ""}.
    IdStringPair() = default;
    // {1, title, message}; empty texts say that a step is not complete, with nothing to show.
    IdStringPair(VSK::String title, VSK::String message);
    // {1, the module's texts of the two string ids}.
    IdStringPair(UINT titleId, UINT messageId);

    // The one empty status of the process, built at load.
    static const IdStringPair& Empty();
    // {1, "", ""}: the step is not complete, with nothing to say.
    static IdStringPair NotComplete();

    std::int32_t code = 0;
    VSK::String title;
    VSK::String message;
};

}  // namespace Tavrin

#pragma once

// What the routines read of an event record, whatever its type: the 16-byte head every record
// begins with (tick, fraction, value); and the helpers that compare and print records by it.

#include <cmath>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>

#include "analysis/vsk_event_base.h"
#include "foundation/wide_string.h"

namespace stdtests {

template <class TBufType>
VSKEventBase Head(const TBufType& record)
{
    static_assert(sizeof(TBufType) >= sizeof(VSKEventBase));
    VSKEventBase head;
    std::memcpy(&head, &record, sizeof head);
    return head;
}

// The tick at the record's start.
template <class TBufType>
std::int32_t PositionOf(const TBufType& record)
{
    return Head(record).tick;
}

template <class TBufType>
struct GenericHelper {
    // Positions (tick + fraction) within 0.001; values both finite or both not, and finite ones
    // both below 1e-12 in magnitude or within a relative 1e-5 of the first.
    static bool same(const TBufType& a, const TBufType& b)
    {
        const VSKEventBase x = Head(a);
        const VSKEventBase y = Head(b);
        if (std::fabs((x.tick + static_cast<double>(x.fraction)) - (y.tick + static_cast<double>(y.fraction))) >= 0.001)
            return false;
        if (std::isfinite(x.value) != std::isfinite(y.value)) return false;
        if (!std::isfinite(x.value)) return true;
        if (std::fabs(x.value) < 1e-12 && std::fabs(y.value) < 1e-12) return true;
        return std::fabs(x.value - y.value) / std::fabs(x.value) < 1e-5;
    }

    // "[position, value]", each in a wide stream's default notation.
    static VSK::String toString(const TBufType& record)
    {
        const VSKEventBase head = Head(record);
        std::wostringstream text;
        text.imbue(std::locale::classic());
        text << L"[" << head.tick + static_cast<double>(head.fraction) << L", " << head.value << L"]";
        return VSK::String(text.str());
    }
};

struct VSKEventBasehelper : GenericHelper<VSKEventBase> {};

}  // namespace stdtests

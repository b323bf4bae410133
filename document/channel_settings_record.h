#pragma once

// A channel's unit description as the host's units object holds it, and the text a change of a
// channel's units is described by.

#include <cstdint>

#include "foundation/wide_string.h"
#include "platform/com/unknown.h"

namespace Tavrin {

// Its three parts in the order the host keeps them. Copying shares every text.
struct ChannelSettingsRecord {
    // The raw values: scale and offset (1 and 0), the raw unit's prefix index and three words,
    // a flag (-1 or 0), the raw unit and a second text, the prefix letter (0: none), a value.
    struct Inner {
        double scale = 1.0;
        double offset = 0.0;
        std::uint32_t words[4]{};
        std::int16_t flag = 0;
        VSK::String unit;
        VSK::String text;
        wchar_t prefix = 0;
        double value = 0.0;
    } inner;
    // The values shown: the conversion's scale and offset from the raw base unit, the shown
    // unit's prefix index and a word, whether a conversion is set and a second flag (-1 or 0),
    // the conversion's kind, the shown unit and a second text, the prefix letter.
    struct Middle {
        double scale = 1.0;
        double offset = 0.0;
        std::uint32_t words[2]{};
        std::int16_t flags[2]{};
        std::uint32_t kind = 0;
        VSK::String unit;
        VSK::String text;
        wchar_t prefix = 0;
    } middle;
    // The conversion's four point texts (raw 1, raw 2, shown 1, shown 2; empty without two
    // points), a byte and a value.
    struct Outer {
        VSK::String points[4];
        std::uint8_t byte = 0;
        double value = 0.0;
    } outer;

    // The record of a host units object (IHostUnits); an empty record for anything else.
    static ChannelSettingsRecord Of(IUnknown* units);
    // The shown unit.
    VSK::String Text() const { return middle.unit; }
};

// a "->" b ";" c "->" d, one space, then e: "V->mmHg;s->ms x".
VSK::String BuildUnitsText(const VSK::String& a, const VSK::String& b, const VSK::String& c, const VSK::String& d,
                           const VSK::String& e);

}  // namespace Tavrin

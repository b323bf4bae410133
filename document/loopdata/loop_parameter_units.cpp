/*
 * Chooses a parameter's unit by its id, either taking a channel's unit whole or joining unit texts
 * into a new one. The lambdas ask the document for a channel only when a case calls them, so ids
 * with fixed units never query the channels.
 */
#include "document/loopdata/loop_parameter_units.h"

#include "document/channel_lists.h"
#include "document/loopdata/tavrin_data.h"
#include "host/tavrin_document.h"

namespace Tavrin {

VSK::PrefixedUnit GetLoopParameterUnits(TavrinData& data, std::int32_t id)
{
    TavrinDocument* document = data.Document();
    // Takes the channel getter as a member pointer, so pressure and volume share one null check;
    // without a document the unit is a default one.
    const auto units = [&](LONG (TavrinDocument::*channel)() const) {
        return document != nullptr ? GetChannelUnits(*document, (document->*channel)(), 1) : VSK::PrefixedUnit();
    };
    const auto pressure = [&] { return units(&TavrinDocument::GetPressureChannel).GetText(); };
    const auto volume = [&] { return units(&TavrinDocument::GetVolumeChannel).GetText(); };
    switch (id) {
    case 8: case 9: case 10: case 11: case 12: case 13: case 22: case 23: case 31:
        return units(&TavrinDocument::GetPressureChannel);
    case 3: case 4: case 5: case 6: case 7: case 24: case 25:
        return units(&TavrinDocument::GetVolumeChannel);
    case 1: case 26: case 27:
        return VSK::PrefixedUnit(pressure() + L"*" + volume());
    case 16: case 30:
        return VSK::PrefixedUnit(pressure() + L"/" + volume());
    case 18: case 19:
        return VSK::PrefixedUnit(pressure() + L"/s");
    case 20: case 21:
        return VSK::PrefixedUnit(volume() + L"/s");
    case 17:
        return VSK::PrefixedUnit(pressure() + L"*" + volume() + L"/s");
    case 2:
        return VSK::PrefixedUnit(volume() + L"/min");
    case 14:
        return VSK::PrefixedUnit(L"bpm");
    case 15:
        return VSK::PrefixedUnit(L"%");
    case 29:
        return VSK::PrefixedUnit(L"ms");
    // Listed apart from the default, which would hand back the volume channel's prefix.
    case 28:
        return VSK::PrefixedUnit();
    default: {
        // An id of no parameter keeps the volume's prefix for a caller that scales by it.
        VSK::PrefixedUnit prefixOnly;
        prefixOnly.SetPrefix(units(&TavrinDocument::GetVolumeChannel).GetPrefix());
        return prefixOnly;
    }
    }
}

}  // namespace Tavrin

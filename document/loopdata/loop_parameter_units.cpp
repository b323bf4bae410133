#include "document/loopdata/loop_parameter_units.h"

#include "document/loopdata/tavrin_data.h"
#include "host/tavrin_document.h"

namespace Tavrin {

VSK::PrefixedUnit GetLoopParameterUnits(TavrinData& data, std::int32_t id)
{
    TavrinDocument* document = data.Document();
    const auto unitText = [&](LONG (TavrinDocument::*channel)() const) {
        return document != nullptr ? document->GetChannelUnit((document->*channel)()).GetText() : std::wstring();
    };
    const auto pressure = [&] { return unitText(&TavrinDocument::GetPressureChannel); };
    const auto volume = [&] { return unitText(&TavrinDocument::GetVolumeChannel); };
    switch (id) {
    case 8: case 9: case 10: case 11: case 12: case 13: case 22: case 23: case 31:
        return VSK::PrefixedUnit(pressure());
    case 3: case 4: case 5: case 6: case 7: case 24: case 25:
        return VSK::PrefixedUnit(volume());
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
    default:
        return VSK::PrefixedUnit();
    }
}

}  // namespace Tavrin

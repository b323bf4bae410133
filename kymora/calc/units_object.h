#pragma once

// The host's units objects: one class answers the engine's IUnitName and the calibrators'
// IHostUnits. The unit a units object names (IUnitName) is the converted unit while a
// conversion is set, else the raw unit.

#include <string>
#include <vector>

#include "host/units_interfaces.h"
#include "kymora/calc/calc_api.h"

namespace kymora {
struct RecordChannel;
}

namespace kymora::calc {

struct UnitsDescription {
    std::wstring raw_unit;  // base text
    LONG raw_prefix = 1;
    std::wstring converted_unit;  // base text
    LONG converted_prefix = 1;
    // From the raw base unit to the converted base unit.
    double scale = 1.0;
    double offset = 0.0;
    bool conversion_set = false;
    // Of a two-point conversion: raw 1, raw 2, converted 1, converted 2, as they were given.
    std::vector<std::wstring> points;

    KYMORA_CALC_API ULONG conversion_kind() const;
    friend bool operator==(const UnitsDescription&, const UnitsDescription&) = default;
};

// A new units object answering `iid`, one reference for the caller.
KYMORA_CALC_API HRESULT make_units(UnitsDescription description, REFIID iid, void** units);
// What a units object of this host holds; null for any other object.
KYMORA_CALC_API const UnitsDescription* describe_units(IUnknown* units);

// The units of a record's channel: its base unit, prefix none, and the conversion it carries.
KYMORA_CALC_API UnitsDescription units_of(const RecordChannel& part);
// Gives the record's channel the converted unit and conversion of the units; units without a
// conversion give it back its base unit.
KYMORA_CALC_API void apply_units(const UnitsDescription& units, RecordChannel& part);

// The prefix letter of a host prefix index (0 for none or unknown), and 10 to its exponent.
KYMORA_CALC_API wchar_t prefix_letter(LONG index);
KYMORA_CALC_API double prefix_multiplier(LONG index);

}  // namespace kymora::calc

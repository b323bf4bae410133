#pragma once

// What the dialogs and panes show of the host document's channels: their titles, and the unit
// each channel's values are in.

#include <vector>

#include "foundation/si_prefix.h"
#include "foundation/wide_string.h"
#include "platform/win32/windows_types.h"

namespace Tavrin {

class TavrinDocument;

// One title per channel of the host document, in channel order; none without one.
void GetChannelTitleList(TavrinDocument& document, std::vector<VSK::String>& titles);

// The channel's unit with its SI prefix, from the units of the record the document reads: with
// `flag` 0 the recorded (raw) unit, with 1 the converted unit while a conversion is bound (the
// unit the values are shown in), else the raw one. Empty text and no prefix when the host
// cannot tell.
VSK::PrefixedUnit GetChannelUnits(TavrinDocument& document, LONG channel, int flag);
// The same from the units of the given record.
VSK::PrefixedUnit GetRecordChannelUnits(TavrinDocument& document, LONG record, LONG channel, int flag);
// The same for the channel the set-up names: setting 1 (pressure), 2 (volume), 76 (phase) and
// 82 (magnitude).
VSK::PrefixedUnit GetPressureChannelUnits(TavrinDocument& document, int flag);
VSK::PrefixedUnit GetVolumeChannelUnits(TavrinDocument& document, int flag);
VSK::PrefixedUnit GetSetupChannelUnits76(TavrinDocument& document, int flag);
VSK::PrefixedUnit GetSetupChannelUnits82(TavrinDocument& document, int flag);

// A value with the scale it is in and a divisor it is over.
struct ScaledValue {
    double value;
    double scale;
    double divisor;
};
// value / divisor × scale re-expressed from prefix index q into prefix index p:
// {value / divisor × scale × scale(q) / scale(p), scale(p), scale(q)}.
ScaledValue ScaleByUnitPrefixes(const ScaledValue& value, int p, int q);

}  // namespace Tavrin

#pragma once

// The analysis as host calculation expressions, written from the settings: the end-diastole
// detector, the analyzer over the volume channel or over the calibrated volume, the calibrated
// volume itself, the pressure-volume area and the maximum detector. Numbers are written in the
// classic notation, doubles with six significant digits; channels as "ch" and their number.

#include <cstdint>

#include "foundation/wide_string.h"
#include "platform/win32/windows_types.h"

namespace Tavrin {

class Model;
class TavrinDocument;

// A limit word that is not given: the settings' region stands in for it.
inline constexpr LONG RegionLimit = 0x7FFFFFFF;

// The four limit words in the order the calculations take them.
struct RegionLimits {
    LONG startTick = RegionLimit;
    LONG startRecord = RegionLimit;
    LONG endTick = RegionLimit;
    LONG endRecord = RegionLimit;
};

VSK::String BuildEdpDetExpression(Model& setup, const RegionLimits& limits, bool omitLimits);
VSK::String BuildEdpDetExpressionUnlimited(Model& setup);
VSK::String BuildAnalyzerExpressionOnVolumeChannel(Model& setup, Model* tau, const RegionLimits& limits);
// The analyzer on the virtual channel "pvvolumewithoutvp".
VSK::String BuildAnalyzerExpressionOnCalibratedVolume(Model& setup, Model* tau, const RegionLimits& limits);
// The set-up's volume channel before the saline and alpha steps, in the unit it shows: the
// volume of "pvvolumewithoutvp".
VSK::String BuildVolumeBeforeSalineExpression(TavrinDocument& document, Model& setup);
// "PVACalc(tavrin, ...)" from the loops; the inert text while the relations it needs are not
// fitted, do not meet, or fit loops whose x values span too little of their mean for a relation
// across loads (host/relation_span.h).
VSK::String BuildPvaCalcExpression(TavrinDocument& document);
VSK::String BuildMaxDetExpression(const VSK::String& source);

}  // namespace Tavrin

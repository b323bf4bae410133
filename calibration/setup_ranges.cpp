#include "calibration/setup_ranges.h"

#include "foundation/format_stream.h"
#include "foundation/module_instance.h"
#include "foundation/number_format.h"

namespace Tavrin::SetupRanges {

bool IsPeakHeightInRange(double stored)
{
    return stored >= PeakHeightLowest && stored <= PeakHeightHighest;
}

bool IsMinimumPeriodInRange(double stored)
{
    return stored >= PeriodLowest && stored <= PeriodHighest;
}

IdStringPair PeakHeightOutOfRange(const VSK::PrefixedUnit& pressureUnit)
{
    static const VSK::String title =
        VSK::String::ConstructFromResource(VSK::ModuleInstance(), 22911, true);
    VSK::OFormatStringStream text(22912);
    text << Tavrin::FormatDouble(pressureUnit.FromBaseValue(PeakHeightLowest))
         << Tavrin::FormatDouble(pressureUnit.FromBaseValue(PeakHeightHighest))
         << pressureUnit.GetText();
    return IdStringPair(title, text.Str());
}

IdStringPair MinimumPeriodOutOfRange()
{
    static const VSK::String title =
        VSK::String::ConstructFromResource(VSK::ModuleInstance(), 22915, true);
    VSK::OFormatStringStream text(22916);
    text << PeriodLowest << PeriodHighest;
    return IdStringPair(title, text.Str());
}

}  // namespace Tavrin::SetupRanges

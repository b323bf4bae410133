#pragma once

#include "app/analyzer_setup.h"
#include "app/loop_tables.h"
#include "kymora/document.h"

#include <optional>
#include <string>
#include <vector>

namespace app {

// A warning that pressure and volume look swapped: when more than half the loops have a negative
// stroke work (the loop runs the wrong way round). It names the options that exchange the channels
// when both pass the unit checks, else says that their units fit and the samples do not. (A
// channel in the other role's unit is refused before the analysis, with the same options.) When
// the loops run the wrong way round over a pressure
// channel whose unit is none of pressure (and not calibrated), the warning names that unit
// instead of a swap.
std::optional<std::string> swapped_channels_warning(const AnalyzerSetup& setup, const kymora::Document& document,
                                                    const std::vector<LoopColumn>& columns,
                                                    const std::vector<LoopRow>& rows);

}  // namespace app

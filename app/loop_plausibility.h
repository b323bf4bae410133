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

// A warning that the volume falls to zero or below, where no heart's does: in which loops, the
// range of their Ved, that their EF is left empty, and the volume channel with every step its
// calibration applies (`volume`, as the method line names them). None when every loop's volume
// stays above zero.
std::optional<std::string> nonpositive_volume_warning(const std::vector<LoopColumn>& columns,
                                                      const std::vector<LoopRow>& rows, const std::string& volume);

}  // namespace app

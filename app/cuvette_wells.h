#pragma once

// The cuvette calibration's wells as `kymora render --view cuvette --wells FILE` takes them: a
// line per well, its known volume in µL and then the conductances measured in it, as the view's
// table keeps them (in the unit it shows them in without its prefix: S for a volume channel
// recorded in mS or for a workflow's line into mS; a recorded unit of no SI prefix as it stands),
// separated by commas. An empty cell is no value; blank lines and lines starting with '#' are
// passed over.

#include "host/tavrin_settings_interface.h"

#include <filesystem>
#include <string>

namespace app {

// The texts of the cuvette model's settings 37 (the volumes, in litres) and 38 (the grid of
// measurements: a row per measurement, a column per well).
struct CuvetteWells {
    std::wstring volumes;
    std::wstring measurements;
};

// std::runtime_error naming the file, and the line and cell of a value that is not a number.
CuvetteWells read_cuvette_wells(const std::filesystem::path& path);

// The wells into the cuvette model, published, as `kymora settings --set` stores them.
void store_cuvette_wells(ITavrinSettings& settings, const CuvetteWells& wells);

}  // namespace app

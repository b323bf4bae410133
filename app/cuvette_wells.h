#pragma once

// The cuvette calibration's wells as `kymora render --view cuvette --wells FILE` takes them: a
// line per well, its known volume in µL and then the conductances measured in it, as a user types
// them into the view's table (in the unit it shows them in: mS for a volume channel recorded in
// mS or for a workflow's line into mS), separated by commas. An empty cell is no value; blank
// lines and lines starting with '#' are passed over.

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

// The wells of the file, each conductance times `conductance_scale`: what one of the unit the
// table shows is in the unit the model keeps (ITavrinSettings::GetCuvetteConductanceScale).
// std::runtime_error naming the file, and the line and cell of a value that is not a number.
CuvetteWells read_cuvette_wells(const std::filesystem::path& path, double conductance_scale);

// The wells into the cuvette model, published, as `kymora settings --set` stores them.
void store_cuvette_wells(ITavrinSettings& settings, const CuvetteWells& wells);

}  // namespace app

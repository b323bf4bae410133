#pragma once

// The part of a recording `kymora analyze` analyses: from --from to --to, each
// [RECORD:]SECONDS (RECORD from 1, 1 when left out; SECONDS from the record's start); the whole
// recording without them.

#include "app/arguments.h"
#include "kymora/document.h"

#include <optional>

namespace app {

// A place in the recording as the module's settings hold it.
struct RegionPosition {
    long tick;
    long record;  // from 0
};

struct AnalysisRegion {
    std::optional<RegionPosition> from;
    std::optional<RegionPosition> to;

    bool whole() const { return !from && !to; }
};

// UsageError for a position that does not read, lies outside its record, or a --from that does
// not lie before --to.
AnalysisRegion analysis_region(const Arguments& arguments, const kymora::Document& document);

}  // namespace app

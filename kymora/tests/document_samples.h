#pragma once

#include "kymora/document.h"

#include <vector>

namespace kymora {

// One channel's samples in one record, as a vector to compare.
inline std::vector<float> samples_of(const Document& document, std::size_t record, std::size_t channel)
{
    const SampleStore& store = document.record(record).channel(channel).samples;
    std::vector<float> values(store.size());
    store.read(0, values);
    return values;
}

}  // namespace kymora

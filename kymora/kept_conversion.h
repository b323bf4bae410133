#pragma once

// The conversions a document file's host state keeps: one that keeps a record's samples apart
// and finite, into a unit whose text begins with the letter of the prefix it names. The check
// answers why a conversion is not kept, in words that follow the name of the record's channel
// ("converts with a scale of 0 and an offset of 0: ..."); none when it is.

#include "kymora/conversion.h"
#include "kymora/kymora_api.h"
#include "kymora/sample_store.h"

#include <optional>
#include <string>

namespace kymora {

// Of `samples`, those of the record's channel, the check also refuses a conversion that gives
// them all one value as the host serves them (as floats); units not yet on a channel are
// checked with none.
KYMORA_API std::optional<std::string> why_conversion_not_kept(const std::wstring& unit, const Conversion& conversion,
                                                              const SampleStore& samples);

}  // namespace kymora

#pragma once

// The ranges the models declare for their settings. A value typed for a setting and a value a
// document file holds for it are held to the same range: the minimum peak height (1.30) and
// the minimum period (1.31) in their stored units, and the two positions of the analysis
// region (1.59, 1.60), whose sample offset and record are 0 or more (0x7FFFFFFF standing for
// the end).

#include <cstdint>
#include <optional>

#include "document/models/model_base_no_tpl.h"

namespace Tavrin {

// Why the value lies outside the setting's range, in the model's units; none when it lies
// within it or the setting declares no range.
std::optional<IdStringPair> SettingOutOfRange(ModelBaseNoTpl& model, std::int32_t id, double value);
std::optional<IdStringPair> SettingOutOfRange(ModelBaseNoTpl& model, std::int32_t id, const WordPair& value);

// The first setting of the model whose stored value lies outside its range, and why.
struct StoredSettingOutOfRange {
    std::int32_t id;
    IdStringPair why;
};
std::optional<StoredSettingOutOfRange> FirstSettingOutOfRange(ModelBaseNoTpl& model);

}  // namespace Tavrin

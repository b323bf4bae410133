#pragma once

// Setting values as text, by their id's type, in the forms ITavrinSettings documents
// (host/tavrin_settings_interface.h); numbers in the classic notation.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "document/models/model_base_no_tpl.h"

namespace Tavrin {

// Whether the model holds the id; none is held outside 0 to 94.
bool HoldsSetting(ModelBaseNoTpl& model, std::int32_t id);
// The stored value of the id; none when the model lacks it.
std::optional<std::wstring> FormatSetting(ModelBaseNoTpl& model, std::int32_t id);
// A double as a setting's text: blank, not-a-number, nan, inf, -inf or the shortest classic
// number that reads back as it.
std::wstring FormatDoubleSetting(double value);

// The text as a message quotes it, on one line however it was stored: control characters
// (NUL, line breaks, C1 controls) written as \xNN.
std::wstring EscapedControls(std::wstring_view text);

// What a text set through the typed setter came to.
enum class SetOutcome {
    Stored,      // stored, or equal to what was stored
    NotAValue,   // the text is no value of the id's type
    OutOfRange,  // the value lies outside the setting's range
    Refused,     // the setter refused it: the setting is locked
    Missing,     // the model lacks the id
};

struct SetResult {
    SetOutcome outcome;
    // Why it was refused, where the module has words for it.
    IdStringPair why;
};

// Stores the text's value through the id's typed setter. The minimum peak height (30) and
// period (31) must be numbers; every value lies within what its model declares of it
// (document/models/setting_limits.h): an enumerator or a unit in its list, a channel among the
// recording's, a number, a record's value or a position within its range.
SetResult SetSettingFromText(ModelBaseNoTpl& model, std::int32_t id, const std::wstring& text);

}  // namespace Tavrin

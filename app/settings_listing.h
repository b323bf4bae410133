#pragma once

// The module's settings as `kymora settings` lists them, and a setting change as its --set
// gives it, for every command that lists or changes them.

#include "app/settings_calls.h"

#include <string>

namespace app {

// KIND.ID=VALUE, named "--set KIND.ID=VALUE"; UsageError for a word of another form.
SettingChange parse_setting_change(const std::string& word);

// For each model kind, a line "kind N", then each setting as "  KIND.ID name type value" and
// the model's status; with `records`, its two stored records in hexadecimal. std::runtime_error
// when a record cannot be written.
std::string settings_listing(ITavrinSettings& settings, bool records);

}  // namespace app

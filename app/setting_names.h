#pragma once

// What each of the module's settings is, by its id (an id means one setting in whichever model
// holds it): "minimum peak height" for 30, so that `kymora settings` and the help texts can
// name setting 1.30.

#include <string_view>

namespace app {

// The setting's name; empty for an id the models do not hold.
std::string_view setting_name(long id);

}  // namespace app

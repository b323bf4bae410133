#pragma once

#include "platform/com/hresult.h"

#include <string>

namespace app {

// An HRESULT as a user reads it: "0x8002000E Invalid number of parameters".
std::string hresult_text(HRESULT code);

}  // namespace app

#pragma once

#include <optional>
#include <string>

#include "platform/win32/windows_types.h"

namespace VSK {

// The text that announces a pre-release build (the low word of the file version's least
// significant part below 1024), "<description> <version>", from the version resource's
// FileVersion and FileDescription ("N/A" when missing); empty when nothing is to be shown:
// not a pre-release, a version of "N/A", or one that names neither an alpha nor a beta and is
// a development or not a final build.
std::wstring PreReleaseVersionText(DWORD fileVersionLS, const std::optional<std::wstring>& version,
                                   const std::optional<std::wstring>& description);

} // namespace VSK

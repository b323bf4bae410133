#pragma once

#include "kymora/kymora_api.h"
#include "platform/win32/windows_types.h"

#include <string>

namespace kymora {

// An HRESULT as the host reports it: "0x80004005 (Unspecified error)", the code alone when
// the system has no text for it.
KYMORA_API std::string hresult_text(HRESULT code);

}  // namespace kymora

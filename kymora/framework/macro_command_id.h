#pragma once

#include "platform/com/unknown.h"
#include "platform/win32/windows_types.h"

namespace kymora::framework {

// The message id a macro command object reports through IMOXClassObject; 0 when it reports
// none.
ULONG macro_command_id(IUnknown* command);

}  // namespace kymora::framework

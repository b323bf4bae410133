#pragma once

#include "platform/com/unknown.h"
#include "platform/win32/windows_types.h"

#include <string>

namespace kymora::framework {

// What a macro command object says of itself through IMsgIdMessageClassObject: its message id
// and name; 0 and empty for an object that does not answer it.
struct MacroCommandIdentity {
    ULONG id = 0;
    std::wstring name;
};

MacroCommandIdentity macro_command_identity(IUnknown* command);

}  // namespace kymora::framework

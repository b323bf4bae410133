#pragma once

#include "host/macro_command_interfaces.h"
#include "platform/com/com_ptr.h"

#include <string>
#include <vector>

namespace app {

// The macro commands the host's message factory holds, in the order it received them.
std::vector<ComPtr<IMsgIdMessageClassObject>> macro_commands();

std::wstring command_name(IMsgIdMessageClassObject* command);

// The command of that name, without regard to the case of ASCII letters; null when none.
ComPtr<IMsgIdMessageClassObject> find_macro_command(const std::wstring& name);

}  // namespace app

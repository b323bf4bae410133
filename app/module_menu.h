#pragma once

// The module's menu as the host builds it: the document class asked once for its commands,
// each command read back from the host's command table.

#include <string>
#include <vector>

#include "platform/win32/windows_types.h"

namespace app {

struct MenuRow {
    // "root", "submenu", "separator", "command" or "image".
    std::string kind;
    // The menu path ("Tavrin|Online Mode^ONLINE"); the menu name for the root.
    std::wstring path;
    // The command id as the module gave it, and the message id the host resolves it to (a bare
    // index is one of the document's messages); 0 for rows without a command.
    ULONG given_id = 0;
    ULONG message_id = 0;
    ULONG item_number = 0;
    ULONG image = 0;
    ULONG style = 0;
};

// The rows in the order the module built them. The module must be loaded (a ModuleDocument or
// ModuleCalculations alive); std::runtime_error when it builds no command table.
std::vector<MenuRow> module_menu();

}  // namespace app

#pragma once

// Builders of host menu commands through the host command factory. Each answers the host's
// result (E_FAIL without a factory) and, on success, the command with one reference.

#include "foundation/wide_string.h"
#include "host/command_interfaces.h"
#include "platform/com/com_ptr.h"

namespace MOX {

// What a document class hands its menu builder: a flag set to 1 once any command built reports
// a non-zero word, and the host's command table the commands go into.
struct CommandBuildContext {
    BYTE flag = 0;
    IMOXCommandTable* table = nullptr;
};

// The enabler's text: the enabler takes its own reference to the text it is handed.
void SetCommandText(IMOXCommandEnabler& enabler, const VSK::String& text);

// A menu-path element; "-" makes a separator.
HRESULT CreateMenuCommand(const VSK::String& path, ComPtr<IMOXCommand>& command);
// A command with a key (high << 16 | low), as a view's Edit-menu copy command.
HRESULT CreateMenuCommandWithKey(ULONG id, const VSK::String& s1, const VSK::String& s2,
                                 const VSK::String& s3, WORD lowKey, WORD highKey,
                                 const VSK::String& s4, const VSK::String& s5,
                                 const VSK::String& s6, ComPtr<IMOXCommand>& command);
// The root menu of a module: its name and the module key.
HRESULT CreateCommand56(const VSK::String& menuName, const VSK::String& moduleKey,
                        ComPtr<IMOXCommand>& command);
// A menu item at `path` bound to `commandId` (0 for a submenu), placed at `position`; without a
// key (0, 0) the item's own key is used. E_FAIL when the item cannot register its key.
HRESULT AddMenuItemCommand3(ULONG commandId, const VSK::String& path, ULONG position,
                            ComPtr<IMOXCommand>& command, WORD lowKey = 0, WORD highKey = 0);
// A menu item with a toolbar image: as AddMenuItemCommand3, and the item shows the PNG
// resource `imageId` of the module `moduleKey` with `text` and the host's `style` word. E_FAIL
// when the item takes no image.
HRESULT AddMenuItemCommand(ULONG commandId, const VSK::String& moduleKey, const VSK::String& path,
                           ULONG position, ULONG imageId, const VSK::String& text, ULONG style,
                           ComPtr<IMOXCommand>& command);
// A submenu at `path`, placed at `position`.
HRESULT AddMenuItemCommand2(const VSK::String& path, ULONG position, ComPtr<IMOXCommand>& command);

}  // namespace MOX

#pragma once

#include "platform/win32/windows_types.h"

namespace VSK {

// The host application object's main window; null without an application object or a window.
HWND ApplicationMainWindow();
// The host application object's language id; 0 without an application object.
WORD ApplicationLanguage();
// Chinese (primary language 4) or Japanese (0x11): the languages whose texts need 12 points.
bool IsChineseOrJapanese(WORD language);

}  // namespace VSK

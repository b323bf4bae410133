#pragma once

#include "platform/win32/windows_types.h"

namespace VSK {

// The host application object's main window; null without an application object or a window.
HWND ApplicationMainWindow();
// The host application object's language id; 0 without an application object.
WORD ApplicationLanguage();
// Whether the host's settings say its application is visible ("vsk\\application\\visible"); true
// when the host has no settings to ask. The settings are fetched once, when they can be had.
bool IsApplicationVisible();
// Chinese (primary language 4) or Japanese (0x11): the languages whose texts need 12 points.
bool IsChineseOrJapanese(WORD language);

}  // namespace VSK

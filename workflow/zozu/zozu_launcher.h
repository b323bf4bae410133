#pragma once

// The ZOZU Ultra control software, an outside program with which the user samples calibration
// values: where it is installed, whether it is, and opening it (its running window brought to
// the front, or the program started). The path found is kept for the process.

#include <string>

#include "platform/win32/windows_types.h"

namespace Tavrin {

// The program's path: under the program-files folder, else the target of its shortcut in the
// user's and then the all-users' Start-menu programs; empty when none is found.
std::wstring FindZOZUControlSoftware();
// The path found names an existing entry (asked again at every call).
bool IsZOZUControlSoftwareInstalled();
// A running copy brought to the front or the program started; false when it is not found or
// the shell could not start it.
bool OpenZOZUControlSoftware();
// The first top-level window of a "ZOZU.exe" process whose title holds "zozu"; null when none.
HWND FindZOZUControlWindow();
// Forgets the path found, as a new process starts (tests).
void ForgetZOZUControlSoftware();

}  // namespace Tavrin

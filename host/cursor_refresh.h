#pragma once

#include "platform/win32/cursor.h"

namespace MOX {

// Sets `cursor` when there is one, then puts the mouse pointer where it already is, so that
// the window under it gets a fresh mouse-move and sets its cursor again.
void RefreshCursor(HCURSOR cursor);

}  // namespace MOX

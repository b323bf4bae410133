/*
 * Makes Windows choose the pointer's shape again without visibly moving it.
 */
#include "host/cursor_refresh.h"

namespace MOX {

void RefreshCursor(HCURSOR cursor)
{
    if (cursor != nullptr) SetCursor(cursor);
    POINT position{};
    if (GetCursorPos(&position)) SetCursorPos(position.x, position.y);
}

}  // namespace MOX

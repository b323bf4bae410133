#include "platform/win32/cursor.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

#include "platform/win32/last_error.h"
#include "platform/win32/window_tree.h"

struct HCURSOR__ {
    WORD id;
};

namespace {

std::array<HCURSOR__, 8> system_cursors{
    {{32512}, {32513}, {32514}, {32515}, {32644}, {32645}, {32646}, {32649}}};

struct CursorState {
    std::mutex mutex;
    HCURSOR cursor = nullptr;
    POINT position{0, 0};
    std::size_t moves = 0;
};

CursorState& state()
{
    static CursorState instance;
    return instance;
}

}  // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    if (instance == nullptr && IS_INTRESOURCE(name)) {
        const auto id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
        const auto found = std::find_if(system_cursors.begin(), system_cursors.end(),
                                        [id](const HCURSOR__& cursor) { return cursor.id == id; });
        if (found != system_cursors.end()) {
            return &*found;
        }
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    CursorState& all = state();
    const std::lock_guard lock(all.mutex);
    return std::exchange(all.cursor, cursor);
}

BOOL GetCursorPos(POINT* point)
{
    if (point == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    CursorState& all = state();
    const std::lock_guard lock(all.mutex);
    *point = all.position;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    CursorState& all = state();
    POINT position{};
    {
        const std::lock_guard lock(all.mutex);
        all.position = {std::clamp(x, 0, standin::screen_width - 1),
                        std::clamp(y, 0, standin::screen_height - 1)};
        ++all.moves;
        position = all.position;
    }
    win32_detail::pointer_moved(position);
    return TRUE;
}

namespace standin {

HCURSOR current_cursor()
{
    CursorState& all = state();
    const std::lock_guard lock(all.mutex);
    return all.cursor;
}

std::size_t cursor_moves()
{
    CursorState& all = state();
    const std::lock_guard lock(all.mutex);
    return all.moves;
}

void reset_cursor()
{
    CursorState& all = state();
    const std::lock_guard lock(all.mutex);
    all.cursor = nullptr;
    all.position = {0, 0};
    all.moves = 0;
}

}  // namespace standin

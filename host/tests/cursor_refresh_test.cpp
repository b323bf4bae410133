#include "host/cursor_refresh.h"

#include <gtest/gtest.h>

#include "platform/win32/window.h"

namespace {

TEST(CursorRefresh, SetsAGivenCursorAndMovesThePointerToWhereItIs)
{
    standin::reset_cursor();
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    const HCURSOR sizing = LoadCursorW(nullptr, IDC_SIZEWE);
    SetCursor(arrow);
    SetCursorPos(120, 45);
    const std::size_t moves = standin::cursor_moves();

    MOX::RefreshCursor(sizing);
    EXPECT_EQ(standin::current_cursor(), sizing);
    EXPECT_EQ(standin::cursor_moves(), moves + 1);

    MOX::RefreshCursor(nullptr);
    EXPECT_EQ(standin::current_cursor(), sizing);
    EXPECT_EQ(standin::cursor_moves(), moves + 2);
    POINT position{};
    ASSERT_TRUE(GetCursorPos(&position));
    EXPECT_EQ(position.x, 120);
    EXPECT_EQ(position.y, 45);
    standin::reset_cursor();
}

// A window that counts the mouse moves it gets.
int moves_seen = 0;

LRESULT CountMoves(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEMOVE) ++moves_seen;
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(CursorRefresh, TheWindowUnderThePointerGetsOneMouseMove)
{
    standin::reset_cursor();
    WNDCLASSEXW registered{};
    registered.cbSize = sizeof registered;
    registered.lpfnWndProc = CountMoves;
    registered.lpszClassName = L"TestMoveCounter";
    RegisterClassExW(&registered);
    const HWND window = CreateWindowExW(0, L"TestMoveCounter", L"", WS_POPUP | WS_VISIBLE, 100, 40,
                                        50, 50, nullptr, nullptr, nullptr, nullptr);
    SetCursorPos(120, 45);
    standin::pump_messages();
    moves_seen = 0;
    MOX::RefreshCursor(LoadCursorW(nullptr, IDC_SIZEWE));
    standin::pump_messages();
    EXPECT_EQ(moves_seen, 1);
    DestroyWindow(window);
    UnregisterClassW(L"TestMoveCounter", nullptr);
    standin::reset_cursor();
}

}  // namespace

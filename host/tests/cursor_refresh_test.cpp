#include "host/cursor_refresh.h"

#include <gtest/gtest.h>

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

}  // namespace

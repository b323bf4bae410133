/*
 * Checks loading system cursors, swapping the current cursor, and reading and moving the pointer.
 * The cursor state is shared by the whole process, so the fixture resets it before and after each
 * test; the null previous cursor and the pointer at (0, 0) expected below rest on that reset.
 */
#include <gtest/gtest.h>

#include "platform/win32/cursor.h"
#include "platform/win32/last_error.h"

namespace {

class CursorTest : public ::testing::Test {
protected:
    void SetUp() override { standin::reset_cursor(); }
    void TearDown() override { standin::reset_cursor(); }
};

TEST_F(CursorTest, SystemCursorsHaveOneHandleEach)
{
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), arrow);
    EXPECT_NE(LoadCursorW(nullptr, IDC_SIZEWE), arrow);

    SetLastError(0);
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(7)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(LoadCursorW(nullptr, L"arrow"), nullptr);
}

TEST_F(CursorTest, SetCursorAnswersThePreviousOne)
{
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    const HCURSOR cross = LoadCursorW(nullptr, IDC_CROSS);
    EXPECT_EQ(SetCursor(arrow), nullptr);
    EXPECT_EQ(SetCursor(cross), arrow);
    EXPECT_EQ(standin::current_cursor(), cross);
    EXPECT_EQ(SetCursor(nullptr), cross);
    EXPECT_EQ(standin::current_cursor(), nullptr);
}

TEST_F(CursorTest, ThePointerMovesWithinTheScreenAndEachMoveCounts)
{
    // Starting from -1 shows that the zeros below were written by the call.
    POINT point{-1, -1};
    ASSERT_TRUE(GetCursorPos(&point));
    EXPECT_EQ(point.x, 0);
    EXPECT_EQ(point.y, 0);

    EXPECT_TRUE(SetCursorPos(300, 200));
    // Repeating a position still counts as a move, hence 2 below.
    EXPECT_TRUE(SetCursorPos(300, 200));
    ASSERT_TRUE(GetCursorPos(&point));
    EXPECT_EQ(point.x, 300);
    EXPECT_EQ(point.y, 200);
    EXPECT_EQ(standin::cursor_moves(), 2u);

    // Each axis is clamped on its own: -50 becomes 0, 99999 the last row.
    EXPECT_TRUE(SetCursorPos(-50, 99999));
    ASSERT_TRUE(GetCursorPos(&point));
    EXPECT_EQ(point.x, 0);
    EXPECT_EQ(point.y, standin::screen_height - 1);

    SetLastError(0);
    EXPECT_FALSE(GetCursorPos(nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace

/*
 * Checks that a window's text can be set, measured and copied out, and that the same calls fail
 * once its handle is destroyed.
 */
#include <gtest/gtest.h>

#include "platform/win32/tests/plain_window.h"
#include "platform/win32/last_error.h"
#include "platform/win32/window.h"

namespace {

TEST(WindowTest, HoldsAText)
{
    const HWND window = test_support::plain_window(L"Pressure");
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(GetWindowTextLengthW(window), 8);

    wchar_t buffer[16];
    EXPECT_EQ(GetWindowTextW(window, buffer, 16), 8);
    EXPECT_STREQ(buffer, L"Pressure");
    // The buffer size counts the terminator but the answer does not: with room for 4, three
    // characters of "Pressure" and a null are written and 3 is returned.
    EXPECT_EQ(GetWindowTextW(window, buffer, 4), 3);
    EXPECT_STREQ(buffer, L"Pre");

    EXPECT_TRUE(SetWindowTextW(window, L"12,5"));
    EXPECT_EQ(GetWindowTextW(window, buffer, 16), 4);
    EXPECT_STREQ(buffer, L"12,5");
    EXPECT_TRUE(SetWindowTextW(window, nullptr));
    EXPECT_EQ(GetWindowTextLengthW(window), 0);
    DestroyWindow(window);
}

TEST(WindowTest, AHandleThatIsNoWindowFails)
{
    const HWND window = test_support::plain_window(L"gone");
    DestroyWindow(window);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindow(nullptr));
    wchar_t buffer[8] = L"keep";
    EXPECT_EQ(GetWindowTextW(window, buffer, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(GetWindowTextLengthW(window), 0);
    EXPECT_FALSE(SetWindowTextW(window, L"x"));
    // A new window must not get the destroyed one's handle straight away, or a stale handle would
    // silently name it.
    EXPECT_NE(test_support::plain_window(L""), window);
}

}  // namespace

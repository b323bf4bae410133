#include <gtest/gtest.h>

#include "platform/win32/file_errors.h"
#include "platform/win32/last_error.h"
#include "platform/win32/tests/message_log.h"
#include "platform/win32/timers.h"

namespace {

using test_support::MessageLog;

TEST(MessageQueue, PeekFiltersByWindowAndRangeAndLeavesWhatItDoesNotRemove)
{
    MessageLog log;
    const HWND parent = log.create(L"parent", WS_POPUP, 0, 0, 10, 10);
    const HWND child = log.create(L"child", WS_CHILD, 0, 0, 5, 5, parent);
    const HWND other = log.create(L"other", WS_POPUP, 0, 0, 10, 10);
    PostMessageW(other, WM_USER + 1, 1, 0);
    PostMessageW(child, WM_USER + 2, 2, 0);
    PostMessageW(parent, WM_USER + 3, 3, 0);
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, parent, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.hwnd, child) << "a window's filter takes its children's messages";
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, 1u) << "posted messages come in order";
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, 2u);
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(0x4), WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST(MessageQueue, GetMessageEndsAtQuitAndNeverBlocks)
{
    MSG message{};
    EXPECT_EQ(GetMessageW(&message, nullptr, 0, 0), -1);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    PostQuitMessage(7);
    EXPECT_EQ(GetMessageW(&message, nullptr, 0, 0), FALSE);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 7u);
}

TEST(MessageQueue, ATimerWithoutProcedureGoesToItsWindow)
{
    MessageLog log;
    const HWND window = log.create(L"timed", WS_POPUP, 0, 0, 10, 10);
    ASSERT_EQ(SetTimer(window, 42, 50, nullptr), 42u);
    standin::advance_clock(50);
    EXPECT_EQ(standin::pump_messages(), 1);
    ASSERT_EQ(log.messages(window, {WM_TIMER}), std::vector<UINT>{WM_TIMER});
    EXPECT_EQ(log.all().back().wParam, 42u);
    KillTimer(window, 42);
}

TEST(MessageQueue, RegisteredMessagesShareOneNumberPerName)
{
    const UINT first = RegisterWindowMessageW(L"MOXGetWindowContext");
    EXPECT_GE(first, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageW(L"MOXGetWindowContext"), first);
    EXPECT_NE(RegisterWindowMessageW(L"another"), first);
    EXPECT_EQ(RegisterWindowMessageW(L""), 0u);
}

}  // namespace

/*
 * Exercises the system services that keep state within the process: global memory, clipboard, save
 * dialog, shell, clock, and system metrics and colours. The standin functions preset what a call
 * will answer or report what was asked of it, while the Win32 calls are made as a program would
 * make them. Because presets and records outlast a single call, the clipboard, dialog and shell
 * tests clear theirs before they begin.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32/clipboard.h"
#include "platform/win32/common_dialogs.h"
#include "platform/win32/global_memory.h"
#include "platform/win32/last_error.h"
#include "platform/win32/shell.h"
#include "platform/win32/system_colors.h"
#include "platform/win32/system_metrics.h"
#include "platform/win32/system_time.h"
#include "platform/win32/timers.h"

namespace {

TEST(GlobalMemory, MovableBlocksCountTheirLocks)
{
    const HGLOBAL block = GlobalAlloc(GHND, 8);
    ASSERT_NE(block, nullptr);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    EXPECT_EQ(bytes[7], 0) << "GMEM_ZEROINIT";
    // The second lock returns the same address and raises the count to two, so two unlocks are
    // needed before the block can be resized.
    EXPECT_EQ(GlobalLock(block), bytes);
    EXPECT_EQ(GlobalReAlloc(block, 16, GMEM_MOVEABLE), nullptr) << "a locked block does not move";
    EXPECT_TRUE(GlobalUnlock(block));
    // The unlock that brings the count to zero returns FALSE, and only the error tells this from a
    // failure. Setting 5 beforehand proves that the call itself writes ERROR_SUCCESS.
    SetLastError(5);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(GlobalReAlloc(block, 16, GMEM_MOVEABLE), block);
    EXPECT_EQ(GlobalSize(block), 16u);
    // GlobalFree returns null on success and gives the handle back on failure.
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalFree(block), block) << "freed twice";
}

TEST(Clipboard, TextAndMetafilesStayInProcessAndNeedTheClipboardOpen)
{
    standin::set_clipboard_text(std::nullopt);
    // UTF-16 units, as on Windows: a character beyond the BMP takes two.
    const char16_t units[] = u"12.5\t\U0001D70F";
    const HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, sizeof units);
    std::memcpy(GlobalLock(text), units, sizeof units);
    GlobalUnlock(text);
    // A refused call leaves the block with the caller, so the same handle can be offered again
    // until it is accepted. After that it belongs to the clipboard and the test must not free it.
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, text), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, text), nullptr) << "not emptied by this opener";
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, text), text);
    const HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    Rectangle(recorder, 0, 0, 10, 10);
    EXPECT_NE(SetClipboardData(CF_ENHMETAFILE, CloseEnhMetaFile(recorder)), nullptr);
    ASSERT_TRUE(CloseClipboard());
    // The surrogate pair put in as two UTF-16 units comes back as one wide character.
    EXPECT_EQ(standin::clipboard_text(), std::wstring(L"12.5\t\U0001D70F"));
    const HENHMETAFILE copy = standin::clipboard_metafile();
    ENHMETAHEADER header{};
    ASSERT_EQ(GetEnhMetaFileHeader(copy, sizeof header, &header), sizeof header);
    EXPECT_EQ(header.rclBounds.right, 10);
    DeleteEnhMetaFile(copy);
    standin::set_clipboard_text(L"preset");
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The size includes the terminator: seven units of two bytes, 14 in all.
    EXPECT_EQ(GlobalSize(GetClipboardData(CF_UNICODETEXT)), sizeof u"preset");
    EXPECT_EQ(
        std::u16string(static_cast<const char16_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)))),
        u"preset");
    GlobalUnlock(GetClipboardData(CF_UNICODETEXT));
    // Presetting a text replaces the whole content, so the metafile set earlier is gone.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_ENHMETAFILE));
    CloseClipboard();
}

TEST(SaveDialog, AnswersThePresetPathOrIsCancelled)
{
    standin::clear_file_dialogs();
    wchar_t file[32] = L"loops.csv";
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    // The filter is a list of name and pattern pairs ended by an empty string; the literal's own
    // terminator supplies that second null.
    dialog.lpstrFilter = L"CSV files\0*.csv\0Text files\0*.txt\0";
    dialog.lpstrFile = file;
    dialog.nMaxFile = 32;
    dialog.lpstrDefExt = L"csv";
    EXPECT_FALSE(GetSaveFileNameW(&dialog));
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "nothing preset: cancelled";
    standin::preset_save_file_name(L"/tmp/out/table.csv");
    ASSERT_TRUE(GetSaveFileNameW(&dialog));
    EXPECT_STREQ(file, L"/tmp/out/table.csv");
    // "/tmp/out/" is nine characters long, so the name starts at 9, and "table." adds six, so the
    // extension starts at 15.
    EXPECT_EQ(dialog.nFileOffset, 9);
    EXPECT_EQ(dialog.nFileExtension, 15);
    // Forty characters cannot fit the 32 of nMaxFile, which gives an error code, unlike a
    // cancelled dialog, whose code is 0.
    standin::preset_save_file_name(std::wstring(40, L'x'));
    EXPECT_FALSE(GetSaveFileNameW(&dialog));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    const auto asked = standin::file_dialogs();
    // The cancelled, the answered and the too-long request are all recorded. The first still shows
    // "loops.csv" although the same buffer was overwritten later.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].filter, L"CSV files|*.csv|Text files|*.txt");
    EXPECT_EQ(asked[0].initial_file, L"loops.csv");
    dialog.lStructSize = 12;
    EXPECT_FALSE(GetSaveFileNameW(&dialog));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

TEST(Shell, RecordsWhatItOpensAndAnswersPresetFolders)
{
    standin::clear_shell_executions();
    const auto answer = reinterpret_cast<ULONG_PTR>(
        ShellExecuteW(nullptr, L"open", L"ZozuUltra.exe", L"-x", nullptr, 1));
    // ShellExecuteW signals success by a value above 32, so a check for null would miss the
    // failures.
    EXPECT_GT(answer, 32u);
    ASSERT_EQ(standin::shell_executions().size(), 1u);
    EXPECT_EQ(standin::shell_executions()[0].file, L"ZozuUltra.exe");
    standin::set_folder_path(CSIDL_PERSONAL, L"/home/researcher/Documents");
    wchar_t path[MAX_PATH] = {};
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path), 0);
    EXPECT_STREQ(path, L"/home/researcher/Documents");
    for (const int csidl : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS, CSIDL_PROGRAM_FILES})
        EXPECT_EQ(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path), 0) << csidl;
    EXPECT_NE(SHGetFolderPathW(nullptr, 0x1C, nullptr, SHGFP_TYPE_CURRENT, path), 0);
}

TEST(SystemTime, RunsOnTheTestClockFromWhereItWasSet)
{
    // The third field is the day of the week and the fourth the day, so this is 31 March. Adding
    // 600 ms to 59.500 s carries through to 1 April at 00:00:00.100, and the weekday of 0 given
    // here is replaced by one worked out from the date.
    standin::set_system_time({2026, 3, 0, 31, 23, 59, 59, 500});
    standin::advance_clock(600);
    SYSTEMTIME now{};
    GetSystemTime(&now);
    EXPECT_EQ(now.wYear, 2026);
    EXPECT_EQ(now.wMonth, 4);
    EXPECT_EQ(now.wDay, 1);
    EXPECT_EQ(now.wHour, 0);
    EXPECT_EQ(now.wMilliseconds, 100);
    EXPECT_EQ(now.wDayOfWeek, 3) << "1 April 2026 is a Wednesday";
    FILETIME file_time{};
    const SYSTEMTIME unix_start{1970, 1, 4, 1, 0, 0, 0, 0};
    ASSERT_TRUE(SystemTimeToFileTime(&unix_start, &file_time));
    // A FILETIME counts units of 100 ns from 1601, and 1970 lies 11,644,473,600 seconds later;
    // multiplied by 10,000,000 that is the number expected.
    EXPECT_EQ((static_cast<ULONGLONG>(file_time.dwHighDateTime) << 32) | file_time.dwLowDateTime,
              116444736000000000ULL);
}

TEST(SystemSettings, ClassicMetricsColoursAndNoAnimation)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    // A negative height asks for a character height, here 12 pixels, and not a cell height.
    EXPECT_EQ(metrics.lfMessageFont.lfHeight, -12);
    metrics.cbSize = 504;
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 504, &metrics, 0))
        << "the 32-bit size of the structure is not ours";
    // Starts as TRUE so that the FALSE checked below must have been written by the call.
    BOOL animation = TRUE;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETTOOLTIPANIMATION, 0, &animation, 0));
    EXPECT_FALSE(animation);
    EXPECT_FALSE(SystemParametersInfoW(0x7777, 0, &animation, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_SPI_VALUE);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
    EXPECT_EQ(GetSysColorBrush(COLOR_WINDOW), GetSysColorBrush(COLOR_WINDOW));
    EXPECT_TRUE(DeleteObject(GetSysColorBrush(COLOR_WINDOW)));
    LOGBRUSH brush{};
    ASSERT_EQ(GetObjectW(GetSysColorBrush(COLOR_WINDOW), sizeof brush, &brush),
              static_cast<int>(sizeof brush))
        << "a system brush outlives DeleteObject";
    COLORREF color = 0;
    // With the high bit set, the low part is a system colour index to look up; a plain RGB value
    // passes through unchanged.
    EXPECT_EQ(OleTranslateColor(0x80000000 | COLOR_3DSHADOW, nullptr, &color), 0);
    EXPECT_EQ(color, RGB(128, 128, 128));
    EXPECT_EQ(OleTranslateColor(RGB(1, 2, 3), nullptr, &color), 0);
    EXPECT_EQ(color, RGB(1, 2, 3));
    EXPECT_NE(OleTranslateColor(0x40000000, nullptr, &color), 0);
}

}  // namespace

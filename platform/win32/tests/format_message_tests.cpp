/*
 * Checks the texts, languages and error codes of FormatMessageW for system messages. A found
 * message is written with its CR LF and its length returned; a failure returns 0, sets the last
 * error and leaves the buffer as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/format_message.h"
#include "platform/win32/last_error.h"

namespace {

constexpr DWORD system_flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;

TEST(FormatMessage, SystemTextsEndWithCrLf)
{
    // 0x80070002 carries the Win32 code 2 in its low 16 bits and gets the same text; 0x80070057
    // carries 87 likewise. 0x80004005 has a text of its own.
    const struct {
        DWORD id;
        const wchar_t* expected;
    } cases[] = {
        {2, L"The system cannot find the file specified.\r\n"},
        {0x80070002, L"The system cannot find the file specified.\r\n"},
        {112, L"There is not enough space on the disk.\r\n"},
        {0x80070057, L"The parameter is incorrect.\r\n"},
        {0x80004005, L"Unspecified error\r\n"},
    };
    for (const auto& c : cases) {
        wchar_t buffer[512] = {};
        const DWORD length = FormatMessageW(system_flags, nullptr, c.id, LANG_USER_DEFAULT, buffer,
                                            510, nullptr);
        EXPECT_STREQ(buffer, c.expected) << std::hex << c.id;
        // The length counts the CR LF but not the terminator.
        EXPECT_EQ(length, std::wstring(c.expected).size());
    }
}

TEST(FormatMessage, EnglishAndNeutralLanguagesOnly)
{
    wchar_t buffer[512] = {};
    EXPECT_GT(FormatMessageW(system_flags, nullptr, 5, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                             buffer, 512, nullptr),
              0u);
    // Language 0 is neutral, and the call works without the flag to ignore inserts.
    EXPECT_GT(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 5, 0, buffer, 512, nullptr), 0u);
    EXPECT_EQ(FormatMessageW(system_flags, nullptr, 5, 0x407, buffer, 512, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_LANG_NOT_FOUND);
}

TEST(FormatMessage, FailuresLeaveTheBufferAndSetTheirCodes)
{
    // The text has 42 characters, so with CR LF it fills 44 units and needs 45. The last case
    // names no message source at all.
    const struct {
        DWORD flags;
        DWORD id;
        DWORD size;
        DWORD error;
    } cases[] = {
        {system_flags, 0x12345, 512, ERROR_MR_MID_NOT_FOUND},
        {system_flags, 0x8007FFFF, 512, ERROR_MR_MID_NOT_FOUND},
        {system_flags, 0xA0048200, 512, ERROR_MR_MID_NOT_FOUND},
        {system_flags, 2, 44, ERROR_INSUFFICIENT_BUFFER},  // the text and CR LF, no terminator
        {FORMAT_MESSAGE_IGNORE_INSERTS, 2, 512, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        wchar_t buffer[512] = {L'x', L'\0'};
        // Cleared so that each code must come from its own call.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(FormatMessageW(c.flags, nullptr, c.id, LANG_USER_DEFAULT, buffer, c.size, nullptr),
                  0u);
        EXPECT_EQ(GetLastError(), c.error) << std::hex << c.id;
        EXPECT_STREQ(buffer, L"x");
    }
}

}  // namespace

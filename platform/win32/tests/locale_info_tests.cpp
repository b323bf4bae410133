/*
 * Checks the locale lookup: US English answers by default, preset values replacing them, and the
 * error code for each kind of failure. Presets are shared by all tests, so the fixture resets them
 * after each one.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/last_error.h"
#include "platform/win32/locale_info.h"

namespace {

class LocaleInfoTest : public ::testing::Test {
protected:
    void TearDown() override { standin::reset_user_locale(); }

    static std::wstring read(LCID locale, LCTYPE type)
    {
        wchar_t buffer[80];
        // The call returns the number of characters written, or 0 on failure. The marker text
        // keeps a failure apart from an empty value.
        return GetLocaleInfoW(locale, type, buffer, 80) > 0 ? buffer : L"<failed>";
    }
};

TEST_F(LocaleInfoTest, AnswersEnglishUnitedStatesUntilPreset)
{
    EXPECT_EQ(read(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), L".");
    EXPECT_EQ(read(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND), L",");
    EXPECT_EQ(read(LOCALE_USER_DEFAULT, LOCALE_SLIST), L",");
    // The name constants are consecutive. Months start at January, so + 11 is December; days start
    // at Monday, so + 6 is Sunday.
    EXPECT_EQ(read(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME1 + 11), L"December");
    EXPECT_EQ(read(LOCALE_USER_DEFAULT, LOCALE_SABBREVDAYNAME1 + 6), L"Sun");

    standin::set_user_locale_value(LOCALE_SDECIMAL, L",");
    standin::set_user_locale_value(LOCALE_STHOUSAND, L".");
    standin::set_user_locale_value(LOCALE_SLIST, L";");
    EXPECT_EQ(read(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), L",");
    EXPECT_EQ(read(LOCALE_SYSTEM_DEFAULT, LOCALE_SLIST), L";");
    // Naming US English explicitly bypasses the presets, which the user and system defaults both
    // follow.
    EXPECT_EQ(read(LOCALE_ENGLISH_US, LOCALE_SDECIMAL), L".");

    standin::reset_user_locale();
    EXPECT_EQ(read(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), L".");
}

TEST_F(LocaleInfoTest, SizesAndFailures)
{
    standin::set_user_locale_value(LOCALE_S1159, L"vorm.");
    // A size of 0 asks for the length needed: five characters and the terminator make 6. The
    // buffer of 5 below is therefore one too short.
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_S1159, nullptr, 0), 6);

    wchar_t small[5] = {L'x', L'x', L'x', L'x', L'x'};
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_S1159, small, 5), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    standin::remove_user_locale_value(LOCALE_SDATE);
    wchar_t buffer[8];
    EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDATE, buffer, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);

    EXPECT_EQ(GetLocaleInfoW(0x0407, LOCALE_SDECIMAL, buffer, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(LocaleInfoTest, NarrowValuesAreInTheAnsiCodePage)
{
    standin::set_user_locale_value(LOCALE_SDECIMAL, L"\u00B7");
    char buffer[8];
    // One byte for the character and one for the terminator. In UTF-8 it would take two bytes and
    // the result would be 3.
    ASSERT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8), 2);
    EXPECT_EQ(static_cast<unsigned char>(buffer[0]), 0xB7);
    EXPECT_EQ(buffer[1], '\0');
}

}  // namespace

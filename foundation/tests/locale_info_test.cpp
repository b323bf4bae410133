#include <gtest/gtest.h>

#include <clocale>
#include <ctime>
#include <locale>
#include <sstream>

#include "foundation/locale_info.h"
#include "locale_test_support.h"
#include "platform/win32/last_error.h"

namespace {

using LocaleInfoTest = LocaleTest;

// Returns the texts in the order shown and checks owner, caption and type on the way, so a test
// compares texts alone. An empty result means that no box came up.
std::vector<std::wstring> BoxTexts()
{
    std::vector<std::wstring> texts;
    for (const auto& box : standin::message_boxes()) {
        EXPECT_EQ(box.owner, nullptr);
        EXPECT_EQ(box.caption, L"Kymora Regional Settings");
        EXPECT_EQ(box.type, MB_TASKMODAL);
        texts.push_back(box.text);
    }
    return texts;
}

TEST_F(LocaleInfoTest, ReadsTheUserSettingsAndWarnsOfNothingForEnglish)
{
    {
        const LocaleInfo info;
        EXPECT_STREQ(info.NarrowDecimalSeparator(), ".");
        EXPECT_STREQ(info.DecimalSeparator(), L".");
        EXPECT_STREQ(info.ThousandsSeparator(), L",");
        EXPECT_STREQ(info.TimeSeparator(), L":");
        EXPECT_STREQ(info.DateSeparator(), L"/");
        EXPECT_STREQ(info.ListSeparator(), L",");
        EXPECT_STREQ(info.AMDesignator(), L"AM");
        EXPECT_STREQ(info.PMDesignator(), L"PM");
        EXPECT_STREQ(info.TimeFormat().CStr(), L"h:mm:ss tt");
        EXPECT_STREQ(info.ShortDateFormat().CStr(), L"M/d/yyyy");
        EXPECT_EQ(info.DefaultCodePage(), 437);
        EXPECT_FALSE(info.TwentyFourHour());
        EXPECT_FALSE(info.TimeMarkerFirst());
        EXPECT_TRUE(info.GlobalLocaleChanged());
        // A locale put together from separate facets has no name, and the standard library reports
        // that as "*".
        EXPECT_EQ(std::locale().name(), "*");
        EXPECT_TRUE(BoxTexts().empty());
    }
    // Gone, it leaves the classic locale behind.
    EXPECT_EQ(std::locale().name(), "C");
}

TEST_F(LocaleInfoTest, TheOverrideAnswersInsteadOfTheProcessWideObject)
{
    UseDecimalComma();
    // Must follow UseDecimalComma, which sets the list separator to ";". The unusual "|" shows
    // that the static getter's answer comes from this object.
    standin::set_user_locale_value(LOCALE_SLIST, L"|");
    const LocaleInfo info;
    LocaleInfo::InstallOverride(&info);
    EXPECT_EQ(LocaleInfo::GetListSeparator(), L"|");
    EXPECT_TRUE(LocaleInfo::Is24HourTime());
    EXPECT_EQ(&LocaleInfo::Get(), &info);
    // The override is held by address, so it has to be taken out before info goes out of scope.
    LocaleInfo::InstallOverride(nullptr);
}

// The last check that fails gives the warning.
TEST_F(LocaleInfoTest, WarnsOfADecimalSeparatorThatClashesOrIsNoPointOrComma)
{
    // Row three clashes with both the date and the list separator, and the list check, coming
    // later, wins. In the last row ".." equals the date separator too, but the check for a single
    // point or comma comes after that and reports the codes 2E 2E.
    const struct {
        const wchar_t* decimal;
        const wchar_t* date;
        const wchar_t* list;
        const wchar_t* expected;
    } cases[] = {
        {L".", L".", L",", L"Decimal is date separator"},
        {L",", L"/", L",", L"Decimal is list separator"},
        {L",", L",", L",", L"Decimal is list separator"},
        {L"\u00B7", L"/", L",", L"Decimal \"\u00B7\" codes: B7"},
        {L"..", L"..", L",", L"Decimal \"..\" codes: 2E 2E"},
    };
    for (const auto& c : cases) {
        // Without this the boxes of earlier rows would be counted again in this one.
        standin::clear_message_boxes();
        standin::set_user_locale_value(LOCALE_SDECIMAL, c.decimal);
        standin::set_user_locale_value(LOCALE_SDATE, c.date);
        standin::set_user_locale_value(LOCALE_SLIST, c.list);
        {
            const LocaleInfo info;
        }
        EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{c.expected}) << c.decimal;
    }
}

// The list separator is the export field separator: after a failed read it must be empty,
// not whatever the buffer held.
TEST_F(LocaleInfoTest, AFailedReadLeavesTheFieldsAfterItEmptyAndChangesNothing)
{
    // The outcome shows the order of reading: decimal and time separators come before the date and
    // keep their values, while list separator, AM text and short date format come after it and
    // stay empty.
    standin::remove_user_locale_value(LOCALE_SDATE);
    const LocaleInfo info;
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"Settings unreadable"});
    EXPECT_STREQ(info.DecimalSeparator(), L".");
    EXPECT_STREQ(info.TimeSeparator(), L":");
    EXPECT_STREQ(info.DateSeparator(), L"");
    EXPECT_STREQ(info.ListSeparator(), L"");
    EXPECT_STREQ(info.AMDesignator(), L"");
    EXPECT_TRUE(info.ShortDateFormat().IsEmpty());
    EXPECT_FALSE(info.GlobalLocaleChanged());
    EXPECT_EQ(std::locale().name(), "C");
}

TEST_F(LocaleInfoTest, AValueTooLongForItsFieldIsAFailedRead)
{
    // Eight characters are already too many for this field. The value is refused as a whole, not
    // cut to fit.
    standin::set_user_locale_value(LOCALE_SLIST, L"12345678");
    const LocaleInfo info;
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"Settings unreadable"});
    EXPECT_STREQ(info.ListSeparator(), L"");
}

TEST_F(LocaleInfoTest, LeavesEverythingAloneWhenTheRuntimeNumbersAreNotC)
{
    // setlocale returns null where the system lacks this locale, and the test is then skipped.
    // Otherwise the runtime's numbers are no longer those of "C", which is the condition under
    // test.
    if (!std::setlocale(LC_NUMERIC, "C.utf8"))
        GTEST_SKIP() << "no C.utf8 locale";
    UseDecimalComma();
    const LocaleInfo info;
    EXPECT_FALSE(info.GlobalLocaleChanged());
    EXPECT_EQ(std::locale().name(), "C");
    // The user's settings are still read; just the global locale is left as it was.
    EXPECT_STREQ(info.DecimalSeparator(), L",");
}

TEST_F(LocaleInfoTest, TellsWhyTheRuntimeNumbersCouldNotBeSet)
{
    // With a locale name that doesn't exist, the C runtime can't switch to the user's numbers, so
    // the constructor has to report a failure.
    setenv("LC_ALL", "xx_XX.no-such-locale", 1);
    const struct {
        DWORD error;
        const wchar_t* expected;
    } cases[] = {
        {0x20000101, L"Runtime 1"},
        {0x20000106, L"Runtime 6"},
        {ERROR_ACCESS_DENIED, L"Runtime other: Access is denied.\r\n"},
    };
    for (const auto& c : cases) {
        standin::clear_message_boxes();
        // Set right before the construction, because the constructor picks its text by the last
        // error and a call in between could overwrite it. A code without a text of its own, such
        // as ERROR_ACCESS_DENIED, brings the system's message, line break included.
        SetLastError(c.error);
        {
            const LocaleInfo info;
        }
        EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{c.expected});
    }
}

TEST_F(LocaleInfoTest, TheGlobalLocaleReadsDatesTheUsersWay)
{
    UseDecimalComma();
    const LocaleInfo info;
    // A stream takes the global locale when it is constructed, so info has to exist first.
    std::wistringstream in(L"24.12.2025 18:30");
    std::tm time{};
    std::ios_base::iostate state = std::ios_base::goodbit;
    const auto& reader = std::use_facet<std::time_get<wchar_t>>(in.getloc());
    EXPECT_EQ(reader.date_order(), std::time_base::dmy);
    // The iterators read straight from the stream's buffer, so get_time below goes on where
    // get_date stopped.
    reader.get_date(std::istreambuf_iterator<wchar_t>(in), {}, in, state, &time);
    EXPECT_EQ(time.tm_mday, 24);
    // tm counts months from 0 and years from 1900: December is 11 and 2025 is 125.
    EXPECT_EQ(time.tm_mon, 11);
    EXPECT_EQ(time.tm_year, 125);
    reader.get_time(std::istreambuf_iterator<wchar_t>(in), {}, in, state, &time);
    EXPECT_EQ(time.tm_hour, 18);
    EXPECT_EQ(time.tm_min, 30);
    // Tests failbit alone, since reaching the end of the text may rightly set eofbit.
    EXPECT_FALSE(state & std::ios_base::failbit);
}

} // namespace

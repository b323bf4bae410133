#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "foundation/locale_info.h"
#include "foundation/tests/locale_test_support.h"
#include "settings/vazordraw/hms_time.h"

namespace {

using VSK::HMSTime;

constexpr ULONG AsGiven = HMSTime::ModeAsGiven;
// Format and display are separate words: FormatMilliseconds in the first turns 0.25 into 250,
// while Elapsed in the second decides which parts are written.
constexpr ULONG Elapsed = HMSTime::Elapsed;

// Each case runs in a 24-hour locale with "." and ":" and in a 12-hour one with "," and ".".
class HMSTimeTest : public LocaleTest {
protected:
    void Use(bool twelveHour)
    {
        // The override is a bare pointer into m_info, so it is withdrawn before the object is
        // freed; the other order would leave it dangling for a moment. The locale values are set
        // before the new LocaleInfo is built, so it cannot pick up those of the previous locale.
        LocaleInfo::InstallOverride(nullptr);
        m_info.reset();
        standin::set_user_locale_value(LOCALE_SDECIMAL, twelveHour ? L"," : L".");
        standin::set_user_locale_value(LOCALE_STHOUSAND, twelveHour ? L"'" : L",");
        standin::set_user_locale_value(LOCALE_SLIST, L";");
        standin::set_user_locale_value(LOCALE_STIME, twelveHour ? L"." : L":");
        // In Windows "0" stands for a 12-hour clock and "1" for a 24-hour one.
        standin::set_user_locale_value(LOCALE_ITIME, twelveHour ? L"0" : L"1");
        standin::set_user_locale_value(LOCALE_S1159, twelveHour ? L"a.m." : L"AM");
        standin::set_user_locale_value(LOCALE_S2359, twelveHour ? L"p.m." : L"PM");
        m_info = std::make_unique<LocaleInfo>();
        LocaleInfo::InstallOverride(m_info.get());
    }
    // Also works for a test that never called Use, as m_info is then empty and resetting it does
    // nothing. The base class is torn down last, after the override is gone.
    void TearDown() override
    {
        LocaleInfo::InstallOverride(nullptr);
        m_info.reset();
        LocaleTest::TearDown();
    }

private:
    std::unique_ptr<LocaleInfo> m_info;
};

// Each value is split at the given number of decimals: 59.996 at two decimals becomes 60.00 and so
// one minute, zero seconds. TotalSeconds must still give 59.996, which shows that rounding touches
// the parts and not the value.
TEST_F(HMSTimeTest, SplitsAValueAndWritesItsText)
{
    const struct {
        const char* what;
        ULONG format;
        // With 0 the hours are written, as in 1:02:05.5 for 3725.5. Elapsed leaves out leading
        // parts that are zero, so 65 gives 1:05 and 5 gives just 5.
        ULONG display;
        // An upper limit for the text: trailing zeros are dropped, so 59.996 at two decimals reads
        // 1:00. The raw format still keeps one decimal, and 1.0 at three decimals reads 1.0.
        int decimals;
        double seconds;
        const wchar_t* text24;
        const wchar_t* text12;
    } cases[] = {
        {"rounds up into the next minute", AsGiven, Elapsed, 2, 59.996, L"1:00", L"1.00"},
        {"keeps the sign apart", AsGiven, Elapsed, 0, -90, L"-1:30", L"-1.30"},
        {"a negative round-up", AsGiven, Elapsed, 2, -59.996, L"-1:00", L"-1.00"},
        {"clock", AsGiven, 0, 1, 3725.5, L"1:02:05.5", L"1.02.05,5"},
        {"12-hour clock at hour 0", AsGiven, HMSTime::TwelveHour, 1, 125.5, L"12:02:05.5 AM",
         L"12.02.05,5 a.m."},
        {"12-hour clock after noon", AsGiven, HMSTime::TwelveHour, 0, 13 * 3600 + 5, L"1:00:05 PM",
         L"1.00.05 p.m."},
        {"elapsed seconds", AsGiven, Elapsed, 0, 5, L"5", L"5"},
        {"elapsed minutes", AsGiven, Elapsed, 0, 65, L"1:05", L"1.05"},
        {"seconds that round to ten", AsGiven, Elapsed, 2, 69.996, L"1:10", L"1.10"},
        {"hours, minutes and unit letters", AsGiven, Elapsed | HMSTime::UnitLetters, 1, 3725.5,
         L"1h02m05.5s", L"1h02m05,5s"},
        {"milliseconds", AsGiven | HMSTime::FormatMilliseconds, Elapsed, 3, 0.25, L"250", L"250"},
        {"milliseconds with the unit", AsGiven | HMSTime::FormatMilliseconds,
         Elapsed | HMSTime::AppendUnit, 3, 0.25, L"250 ms", L"250 ms"},
        {"elapsed seconds with the unit", AsGiven, Elapsed | HMSTime::AppendUnit, 1, 3.5,
         L"3.5 s", L"3,5 s"},
        {"raw seconds keep one decimal", AsGiven | HMSTime::FormatRaw, 0, 3, 1.0, L"1.0", L"1,0"},
    };
    for (const bool twelveHour : {false, true}) {
        Use(twelveHour);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (twelveHour ? " (12-hour)" : " (24-hour)"));
            HMSTime time(c.format, c.display, c.decimals);
            time.SetSeconds(c.seconds);
            // The locale supplies separators and the a.m. or p.m. text, but the TwelveHour bit
            // chooses the clock: the plain clock row has no suffix even in the 12-hour locale.
            EXPECT_EQ(std::wstring(time.ToString().CStr()), twelveHour ? c.text12 : c.text24);
            EXPECT_NEAR(time.TotalSeconds(c.display), c.seconds, 1e-9);
        }
    }
}

TEST_F(HMSTimeTest, RoundingUpKeepsTheCarry)
{
    Use(false);
    HMSTime time(AsGiven, Elapsed, 2);
    time.SetSeconds(59.996);
    EXPECT_EQ(time.Seconds, 0);
    EXPECT_EQ(time.Minutes, 1);
    EXPECT_EQ(time.Hours, 0);
    // Carry holds what rounding up added, as a positive amount: one minute less 0.004 is 59.996
    // again.
    EXPECT_NEAR(time.Carry, 0.004, 1e-12);
    EXPECT_NEAR(time.TotalSeconds(0), 59.996, 1e-12);

    // The same object is used again, so a Carry of 0.004 left from the first value would show
    // below. The sign lives in Negative alone; minutes and seconds are magnitudes, 1 and 30 for
    // -90.
    time.SetSeconds(-90);
    EXPECT_TRUE(time.Negative);
    EXPECT_EQ(time.Minutes, 1);
    EXPECT_EQ(time.Seconds, 30);
    EXPECT_EQ(time.Carry, 0);
}

// Adding has to start from the exact value and not from the rounded parts. After 59.996 the parts
// say 60 seconds; adding 0.5 must total 60.496, though the text rounds that to 1:00.5. Other rows
// make the sum change sign, as 60 - 121 = -61, written -1:01.
TEST_F(HMSTimeTest, AddsSecondsAcrossMinutesHoursAndZero)
{
    const struct {
        const char* what;
        int decimals;
        double start;
        double add;
        const wchar_t* text24;
        const wchar_t* text12;
    } cases[] = {
        {"across a minute", 1, 59.5, 1, L"1:00.5", L"1.00,5"},
        {"across an hour", 0, 3599, 2, L"1:00:01", L"1.00.01"},
        {"back across an hour", 0, 3601, -2, L"59:59", L"59.59"},
        {"through zero upwards", 1, -1.5, 3, L"1.5", L"1,5"},
        {"through zero downwards", 1, 1.5, -3, L"-1.5", L"-1,5"},
        {"from a minute to minus one", 0, 60, -121, L"-1:01", L"-1.01"},
        {"on from a round-up", 2, 59.996, 0.5, L"1:00.5", L"1.00,5"},
        {"on from a negative round-up", 2, -59.996, 0.5, L"-59.5", L"-59,5"},
    };
    for (const bool twelveHour : {false, true}) {
        Use(twelveHour);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (twelveHour ? " (12-hour)" : " (24-hour)"));
            HMSTime time(AsGiven, Elapsed, c.decimals);
            time.SetSeconds(c.start);
            time.AddSeconds(c.add);
            EXPECT_EQ(std::wstring(time.ToString().CStr()), twelveHour ? c.text12 : c.text24);
            EXPECT_NEAR(time.TotalSeconds(Elapsed), c.start + c.add, 1e-9);
            // The seconds stay in [0, 60) even for a negative sum, because the sign is kept apart.
            EXPECT_GE(time.Seconds, 0);
            EXPECT_LT(time.Seconds, 60);
        }
    }
}

TEST_F(HMSTimeTest, TheTimeFormatPicksTheValueAndTheLayout)
{
    Use(true);
    const VSK::RecordTimes record{100, 0.5};
    const VSK::RecordTimes reference{90, 0.25};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    HMSTime time(0, 0, 2);
    // The last argument is added to the difference of the two times: 100.5 - 90.25 = 10.25, and 2
    // more gives 12.25. The time was built with display 0, so the Elapsed checked next was set by
    // this call.
    time.SetFromTimeFormat(HMSTime::ModeRelative, record, reference, false, 2);
    EXPECT_EQ(time.Display, Elapsed);
    EXPECT_NEAR(time.TotalSeconds(0), 12.25, 1e-12);
    // A record offset that is not a number drops the reference's offset too: 100 - 90 + 2 = 12,
    // where counting the 0.25 would give 11.75.
    time.SetFromTimeFormat(HMSTime::ModeRelative, {100, nan}, reference, false, 2);
    EXPECT_NEAR(time.TotalSeconds(0), 12, 1e-12);
    // With this flag set neither record time counts, and just the 2 seconds of the last argument
    // remain.
    time.SetFromTimeFormat(HMSTime::ModeRelative, record, reference, true, 2);
    EXPECT_NEAR(time.TotalSeconds(0), 2, 1e-12);

    // Time of day on a 12-hour clock: the record's start, without its offset.
    time.SetFromTimeFormat(HMSTime::ModeTimeOfDay, {36000, 0.5}, reference, false, 5);
    EXPECT_EQ(std::wstring(time.ToString().CStr()), L"10.00.05 a.m.");
    // With the offset counted the clock is not a 12-hour one.
    time.SetFromTimeFormat(HMSTime::ModeTimeOfDay | HMSTime::FormatWithOffset, {36000, 0.5},
                           reference, false, 5);
    EXPECT_EQ(time.Display, 0u);
    EXPECT_NEAR(time.TotalSeconds(0), 36005.5, 1e-9);
    EXPECT_EQ(std::wstring(time.ToString().CStr()), L"10.00.05,5");
    // The text is made from the Display of the moment, so changing the field is enough and the
    // value need not be set again.
    time.Display = HMSTime::AllowUT;
    EXPECT_EQ(std::wstring(time.ToString().CStr()), L"10.00.05,5 UT");
}

TEST_F(HMSTimeTest, MicrosecondPrecisionSplitsAgainWithSixDecimals)
{
    Use(false);
    HMSTime time(AsGiven, Elapsed, 2);
    time.SetSeconds(59.999999);
    EXPECT_EQ(time.Minutes, 1);  // rounded up at two decimals
    // The value is split anew from its exact total, not from the rounded parts: the minute gained
    // at two decimals is given back, and 59.999999 fits into six decimals unrounded.
    time.SetMicrosecondPrecision();
    EXPECT_EQ(time.Decimals, 6);
    EXPECT_EQ(time.Minutes, 0);
    EXPECT_NEAR(time.Seconds, 59.999999, 1e-9);
    EXPECT_EQ(std::wstring(time.ToString().CStr()), L"59.999999");
}

}  // namespace

/*
 * Checks conversion between numbers and text in both directions, first under the classic locale
 * and then with a decimal comma. Formatting is tested at two levels: with precision and notation
 * given by the caller, and with both chosen from the value's magnitude. Parsing tells blank input
 * from unreadable input by two different NaN values. The comma tests depend on a living
 * LocaleInfo, because the conversions follow the global locale it sets.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/locale_info.h"
#include "foundation/marker_nan.h"
#include "foundation/number_format.h"
#include "locale_test_support.h"

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();

std::wstring Format(int precision, double value, int mode)
{
    // Starts with a text that no case expects, so a call that writes nothing shows up as a
    // mismatch.
    std::wstring text = L"untouched";
    EXPECT_TRUE(VSK::FormatDouble(text, precision, value, mode));
    return text;
}

TEST(FormatDoubleTest, TrimsZerosAndExponents)
{
    // Precision counts decimals in fixed and scientific notation but significant digits in the
    // default one: 1234567 with 2 gives 1.2e6. Zeros are trimmed after the decimal point only, so
    // 120 keeps its own. In 1.500e+05 the mantissa's zeros go, then the plus sign and the
    // exponent's leading zero, which leaves 1.5e5.
    const struct {
        int precision;
        double value;
        int mode;
        const wchar_t* expected;
    } cases[] = {
        {3, 12.5, VSK::FormatFixed, L"12.5"},
        {3, 12.0, VSK::FormatFixed, L"12"},
        {2, -0.5, VSK::FormatFixed, L"-0.5"},
        {0, 120.0, VSK::FormatFixed, L"120"},
        {3, 150000.0, VSK::FormatScientific, L"1.5e5"},
        {3, 1e-10, VSK::FormatScientific, L"1e-10"},
        {3, -2.5e-7, VSK::FormatScientific, L"-2.5e-7"},
        {3, 1.5, VSK::FormatScientific, L"1.5e+00"},   // an exponent of zeros stays
        {4, 0.0123456, VSK::FormatDefault, L"0.01235"},
        {6, 0.5, VSK::FormatDefault, L"0.5"},
        {2, 1234567.0, VSK::FormatDefault, L"1.2e6"},
        {3, 2.0, 2, L"2"},                              // bit 1 alone is fixed too
        {3, 12.5, VSK::FormatFixed | VSK::FormatClassicLocale, L"12.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.precision, c.value, c.mode), c.expected) << c.value;
}

TEST(FormatDoubleTest, ChoosesNotationByMagnitude)
{
    // Values such as 99999.4 and 0.01 still get fixed notation, while 123456 and 0.00012 get
    // scientific. A magnitude as small as 1e-40 is shown as plain 0.
    const struct {
        double value;
        const wchar_t* expected;
    } cases[] = {
        {12345.6, L"12346"},   {123.456789, L"123.46"}, {0.0123456, L"0.01235"},
        {123456.0, L"1.235e5"}, {0.00012, L"1.2e-4"},   {0.0, L"0"},
        {1e-40, L"0"},          {-99999.4, L"-99999"},  {10.0, L"10"},
        {9.87654, L"9.877"},    {0.01, L"0.01"},        {2.5e10, L"2.5e10"},
        {3.5e120, L"3.5e120"}, {Inf, L"inf"},          {-Inf, L"-inf"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(Tavrin::FormatDouble(c.value).CStr(), c.expected) << c.value;
}

TEST(ParseDoubleTest, ReadsTolerantlyWithTwoMissingValues)
{
    // Both missing values are NaN, and NaN compares unequal even to itself, so they can be told
    // apart only by their bits.
    const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
    EXPECT_EQ(bits(Tavrin::ParseDouble(L"")), 0x7FF8700000000000u);
    EXPECT_EQ(bits(Tavrin::ParseDouble(L"  \t ")), 0x7FF8700000000000u);
    EXPECT_EQ(bits(Tavrin::ParseDouble(L"abc")), 0x7FF8600000000000u);
    EXPECT_EQ(bits(Tavrin::ParseDouble(L"-")), 0x7FF8600000000000u);
    EXPECT_EQ(Tavrin::ParseDouble(L"12.5xyz"), 12.5);
    EXPECT_EQ(Tavrin::ParseDouble(L"  -3.25e2 "), -325.0);
}

TEST(NumberTest, NearlyEqualAndNaN)
{
    // Near 1 a difference of 1e-14 passes and 1e-12 doesn't. 1e-33 and its negative count as equal
    // although their relative difference is 2. Two infinities need care, since subtracting them
    // gives NaN.
    const struct {
        double a;
        double b;
        bool expected;
    } cases[] = {
        {1.0, 1.0, true},
        {1.0, 1.0 + 1e-14, true},
        {1.0, 1.0 + 1e-12, false},
        {1e-33, -1e-33, true},
        {0.0, 1e-30, false},  // a zero magnitude makes the quotient infinite
        {Inf, Inf, true},
        {Tavrin::NoValueNaN, Tavrin::NoValueNaN, false},
        {std::nan(""), 1.0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VSK::IsNearlyEqual(c.a, c.b), c.expected) << c.a << " " << c.b;

    EXPECT_TRUE(VSK::IsNaN(Tavrin::NoValueNaN));
    EXPECT_TRUE(VSK::IsNaN(Tavrin::InvalidNaN));
    EXPECT_FALSE(VSK::IsNaN(Inf));
    EXPECT_FALSE(VSK::IsNaN(0.0));
}

TEST(NumberTest, IntegersWithoutGrouping)
{
    EXPECT_EQ(VSK::IntToString(-1234567), L"-1234567");
    EXPECT_EQ(VSK::IntToString(0), L"0");
}

using DecimalCommaTest = LocaleTest;

TEST_F(DecimalCommaTest, NumbersUseTheCommaAndNoGrouping)
{
    UseDecimalComma();
    // Has to live until the last check: its destructor puts the classic locale back, and the comma
    // would be gone.
    const LocaleInfo info;
    ASSERT_TRUE(info.GlobalLocaleChanged());

    EXPECT_STREQ(Tavrin::FormatDouble(12.5).CStr(), L"12,5");
    EXPECT_STREQ(Tavrin::FormatDouble(12345.6).CStr(), L"12346");
    EXPECT_STREQ(Tavrin::FormatDouble(123456.0).CStr(), L"1,235e5");
    EXPECT_STREQ(Tavrin::FormatDouble(0.0123456).CStr(), L"0,01235");
    EXPECT_EQ(VSK::IntToString(1234567), L"1234567");
    // The classic flag overrides the global locale, so the point stays.
    EXPECT_EQ(Format(3, 12.5, VSK::FormatFixed | VSK::FormatClassicLocale), L"12.5");

    EXPECT_EQ(Tavrin::ParseDouble(L" 12,5 "), 12.5);
    // Grouping is never read: the number ends at the thousands separator.
    EXPECT_EQ(Tavrin::ParseDouble(L"1.234,5"), 1.0);
}

} // namespace

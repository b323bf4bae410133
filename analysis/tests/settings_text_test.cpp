#include "analysis/settings_text.h"

#include "foundation/wide_string.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(SettingsTextTest, NumbersAreTheShortestTextThatReadsBack)
{
    struct Case {
        double value;
        const wchar_t* text;
    };
    const Case cases[] = {{1234567, L"1234567"},   {2147483647, L"2147483647"},
                          {-2147483648.0, L"-2147483648"}, {0.3, L"0.3"},
                          {0, L"0"},               {-1, L"-1"},
                          {1e-7, L"1e-07"},        {0.1 + 0.2, L"0.30000000000000004"}};
    for (const Case& c : cases)
        EXPECT_EQ(EEH3::FormatSettingsNumber(c.value), c.text);
    EXPECT_EQ(EEH3::FormatSettingsNumber(0.3f), L"0.3");
    EXPECT_EQ(EEH3::FormatSettingsNumber(std::int32_t{-17}), L"-17");
}

TEST(SettingsTextTest, ASavedTextReloadsEveryValueExactly)
{
    // Mended: six significant digits turned 1234567 into 1234570 and "no limit" into a limit.
    const double values[] = {1234567, 2147483647, 0.3, 1.0 / 3, 6.02214076e23, -0.0001};
    EEH3::SettingsTextWriter writer;
    writer << std::int32_t{5};
    for (double value : values)
        writer << value;
    writer << 0.7f;
    const std::wstring text = writer.Text();
    EXPECT_EQ(text.back(), L'\0');
    EXPECT_EQ(text.find(L' '), std::wstring::npos);  // TABs between values

    auto in = EEH3::OpenSettingsText(text);
    std::int32_t leading = 0;
    ASSERT_TRUE(EEH3::ReadSettingsValue(in, leading));
    EXPECT_EQ(leading, 5);
    for (double value : values) {
        double read = 0;
        ASSERT_TRUE(EEH3::ReadSettingsValue(in, read));
        EXPECT_EQ(read, value);
    }
    float single = 0;
    ASSERT_TRUE(EEH3::ReadSettingsValue(in, single));
    EXPECT_EQ(single, 0.7f);
    double missing = 42;
    EXPECT_FALSE(EEH3::ReadSettingsValue(in, missing));
    EXPECT_EQ(missing, 42);  // a value missing at the end keeps its default
}

TEST(SettingsTextTest, OldSixDigitTextsStillRead)
{
    VSK::String old(L"0 \t2.14748e+09\n1.23457e+06  0.3\0 99");
    IVSKString* text = old.GetInterface();
    auto in = EEH3::OpenSettingsText(text);
    text->Release();
    std::int32_t leading = -1;
    double a = 0, b = 0, c = 0, after = -5;
    ASSERT_TRUE(EEH3::ReadSettingsValue(in, leading));
    ASSERT_TRUE(EEH3::ReadSettingsValue(in, a));
    ASSERT_TRUE(EEH3::ReadSettingsValue(in, b));
    ASSERT_TRUE(EEH3::ReadSettingsValue(in, c));
    EXPECT_EQ(leading, 0);
    EXPECT_EQ(a, 2147480000.0);
    EXPECT_EQ(b, 1234570.0);
    EXPECT_EQ(c, 0.3);
    EXPECT_FALSE(EEH3::ReadSettingsValue(in, after));  // nothing past the first NUL
    EXPECT_EQ(after, -5);

    auto empty = EEH3::OpenSettingsText(static_cast<IVSKString*>(nullptr));
    EXPECT_FALSE(EEH3::ReadSettingsValue(empty, after));
}

TEST(SettingsTextTest, LimitsRoundHalfAwayClampAndKeepTheOldNoLimit)
{
    struct Case {
        double value;
        LONG limit;
    };
    const Case cases[] = {{2.5, 3},
                          {-2.5, -3},
                          {2.4999, 2},
                          {1e12, 2147483647},
                          {-1e12, std::numeric_limits<LONG>::min()},
                          {2147483647, 2147483647},
                          {2147480000, 2147483647},  // "no limit" in six digits
                          {2147479999, 2147479999},
                          {-1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(EEH3::LimitFromSettings(c.value), c.limit) << c.value;
}

}  // namespace

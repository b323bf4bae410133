// The zoom bar's preset compressions and the text of a compression.

#include <gtest/gtest.h>

#include <string>

#include "settings/vazordraw/zoom_ratios.h"

namespace {

using namespace VazorDraw;

TEST(ZoomRatios, EachPresetIsItsRatioAsANormalisedFraction)
{
    // The menu's 21 items, 1130 to 1150: x10, x5, x2, 1:1 ... 500k:1.
    const struct {
        // The ratio is ticks to pixels in lowest terms as the menu writes it: x10 is 1/10 and
        // 500k:1 is 500000/1.
        UINT id;
        std::int64_t numerator, denominator;
    } cases[] = {{1130, 1, 10},   {1131, 1, 5},     {1132, 1, 2},     {1133, 1, 1},     {1134, 2, 1},
                 {1135, 5, 1},    {1136, 10, 1},    {1137, 20, 1},    {1138, 50, 1},    {1139, 100, 1},
                 {1140, 200, 1},  {1141, 500, 1},   {1142, 1000, 1},  {1143, 2000, 1},  {1144, 5000, 1},
                 {1145, 10000, 1}, {1146, 20000, 1}, {1147, 50000, 1}, {1148, 100000, 1}, {1149, 200000, 1},
                 {1150, 500000, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto ratio = PresetRatio(c.id);
        // Stops the case here when there is no ratio, since the lines below dereference it.
        ASSERT_TRUE(ratio);
        EXPECT_EQ(ratio->Numerator(), c.numerator);
        EXPECT_EQ(ratio->Denominator(), c.denominator);
    }
    // The identifiers just outside both ends must give no ratio.
    EXPECT_FALSE(PresetRatio(1129));
    EXPECT_FALSE(PresetRatio(1151)) << "the end of the range is no preset";
}

TEST(ZoomRatios, ACompressionShowsWithThreeSignificantDigits)
{
    const struct {
        // Ratios below one are turned over and marked with x: 3/1000 is 333.3, shown as x333. From
        // 1000 up the other side is divided by 1000, so 1234.567 becomes 1.23k, but x2500 gets no
        // k. The k depends on the ratio before rounding: 999.999 shows as 1000:1 and exactly 1000
        // as 1k:1. Zero or negative input gives x?.
        LONGLONG numerator, denominator;
        const wchar_t* text;
    } cases[] = {
        {1, 10, L"x10"},    {5000, 1, L"5k:1"},  {2, 1, L"2:1"},       {0, 1, L"x?"},
        {1, 1, L"1:1"},     {1, 5, L"x5"},       {1000, 1, L"1k:1"},   {1500, 1, L"1.5k:1"},
        {1234567, 1000, L"1.23k:1"}, {1000, 3, L"333:1"}, {3, 1000, L"x333"}, {1, 0, L"x?"},
        {-2, 1, L"x?"},
        // Where three digits would round to 1000 the ratio is still written in digits.
        {9995, 10, L"1000:1"}, {999999, 1000, L"1000:1"}, {999499, 1000, L"999:1"},
        {1, 1000, L"x1000"}, {10, 9997, L"x1000"}, {1, 2500, L"x2500"}, {999999999, 1000, L"1000k:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.numerator << "/" << c.denominator);
        // The wide string makes this a comparison of characters, not of pointers.
        EXPECT_EQ(std::wstring(FormatRatio(c.numerator, c.denominator).CStr()), c.text);
    }
}

}  // namespace

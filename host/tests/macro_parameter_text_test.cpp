#include "host/macro_parameter_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::wstring>;

Pieces Split(std::wstring_view text) { return VSK::SplitParameterText(text, L"{{", L"}}"); }

TEST(SplitParameterText, CommasOutsideGroupsSeparateAndAGroupKeepsItsCommas)
{
    const struct {
        const wchar_t* text;
        Pieces pieces;
    } cases[] = {
        {L"", {}},
        {L"int,LoopIdx,5", {L"int", L"LoopIdx", L"5"}},
        {L"a,", {L"a", L""}},
        {L",", {L"", L""}},
        {L"{{1,2}},3", {L"1, 2", L"3"}},
        {L"x,{{1,2,3}}", {L"x", L"1, 2, 3"}},
        {L"{{1,2}},{{3,4}},5", {L"1, 2", L"3, 4", L"5"}},
        // A group without a comma, and the empty group, keep their marks.
        {L"{{5}},{{}},x", {L"{{5}}", L"{{}}", L"x"}},
        // A group left open ends at the text's end; a piece shorter than the close mark adds
        // nothing (it used to cut a negative length).
        {L"{{1,2", {L"1"}},
        {L"a,{{1,2", {L"a", L"1"}},
        {L"a,{{1", {L"a", L"1"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Split(c.text), c.pieces) << c.text;
}

TEST(SplitParameterText, EmptyMarksMakeNoGroup)
{
    EXPECT_EQ(VSK::SplitParameterText(L"{{1,2}},3", L"", L""), (Pieces{L"{{1", L"2}}", L"3"}));
}

TEST(ParameterTypeCode, ComparesTheLowerCasedName)
{
    const struct {
        const wchar_t* name;
        ULONG code;
    } cases[] = {{L"String", 2}, {L"STRING", 2}, {L"sTrInG", 2}, {L"safearray", 3},
                 {L"SafeArray", 3}, {L"rect", 4}, {L"Bool", 5}, {L"double", 0},
                 {L"int", 0}, {L"uint32", 0}, {L"MOXId", 0}, {L"", 0}};
    for (const auto& c : cases) EXPECT_EQ(VSK::ParameterTypeCode(c.name), c.code) << c.name;
}

TEST(ParameterTriples, ValueCommasTravelAsDoubleSemicolonsAndNameSemicolonsReadAsCommas)
{
    std::wstring text;
    VSK::AppendParameterTriple(text, L"String", L"RegressionType", L"Linear, or not");
    VSK::AppendParameterTriple(text, L"double", L"Vp - a; b", L"0.5");
    EXPECT_EQ(text, L"String,RegressionType,Linear;; or not,double,Vp - a; b,0.5");

    const auto triples = VSK::ReadParameterTriples(Split(text));
    ASSERT_EQ(triples.size(), 2u);
    EXPECT_EQ(triples[0].name, L"RegressionType");
    EXPECT_EQ(triples[0].value, L"Linear, or not");
    EXPECT_EQ(triples[0].typeCode, 2u);
    EXPECT_EQ(triples[1].name, L"Vp - a, b");
    EXPECT_EQ(triples[1].typeCode, 0u);

    EXPECT_TRUE(VSK::ReadParameterTriples(Split(L"int,a,1,int")).empty());
}

// A ";;" or a group mark of a value's own would have read back as another value.
TEST(ParameterTriples, AnyValueReadsBackAsItWas)
{
    const std::wstring values[] = {L"a;;b", L";", L"x;", L";;;", L"{{c}}, d", L"{{", L"}},{{",
                                   L";:;<;>", L""};
    for (const std::wstring& value : values) {
        std::wstring text;
        VSK::AppendParameterTriple(text, L"String", L"A", value);
        VSK::AppendParameterTriple(text, L"int", L"B", L"1");
        const auto triples = VSK::ReadParameterTriples(Split(text));
        ASSERT_EQ(triples.size(), 2u) << text;
        EXPECT_EQ(triples[0].value, value) << text;
        EXPECT_EQ(triples[1].value, L"1") << text;
    }
}

TEST(ParameterTriples, AHelpTextKeepsItsCommasAsSemicolonsAndItsNameIsItsFirstWord)
{
    EXPECT_EQ(VSK::HelpTripleName(L"LoopIdx - loop index, starting from zero"),
              L"LoopIdx - loop index; starting from zero");
    EXPECT_EQ(VSK::ParameterName(L"LoopIdx - loop index"), L"LoopIdx");
    EXPECT_EQ(VSK::ParameterName(L"ShowESPVR"), L"ShowESPVR");
}

TEST(ParameterValueText, IntegersAndTruthValues)
{
    EXPECT_EQ(VSK::ParameterValueText(LONG{-1}), L"-1");
    EXPECT_EQ(VSK::ParameterValueText(LONG{-2147483647 - 1}), L"-2147483648");
    EXPECT_EQ(VSK::ParameterValueText(ULONG{4294967295u}), L"4294967295");
    EXPECT_EQ(VSK::ParameterValueText(true), L"1");
    EXPECT_EQ(VSK::ParameterValueText(false), L"0");
    EXPECT_EQ(VSK::ParameterValueText(VSK::String(L"a,b")), L"a,b");
}

TEST(ParameterValueText, ADoubleTakesTheGeneralFormInTheFewestDigitsThatReadBack)
{
    const struct {
        double value;
        const wchar_t* text;
    } cases[] = {
        {0.1, L"0.1"},
        {1.25e6, L"1.25e+06"},
        {0, L"0"},
        {-2.5, L"-2.5"},
        {1e-5, L"1e-05"},
        {123456, L"123456"},
        // Six digits would give 1.23457, another value.
        {1.23456789, L"1.23456789"},
        {1234567, L"1234567"},
        {0.1 + 0.2, L"0.30000000000000004"},
        {DBL_MAX, L"1.7976931348623157e+308"},
        {DBL_TRUE_MIN, L"4.94066e-324"},
        {INFINITY, L"inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(VSK::ParameterValueText(c.value), c.text) << c.text;
}

// Against printf's %.*g: the text is the one with the fewest digits from 6 up that reads back
// exactly.
TEST(ParameterValueText, EveryDoubleReadsBackInTheFewestDigits)
{
    std::mt19937_64 random(17);
    std::uniform_int_distribution<int> exponent(-300, 300);
    std::uniform_real_distribution<double> mantissa(1, 10);
    for (int i = 0; i < 2000; ++i) {
        const double value = (i % 2 ? -1 : 1) * mantissa(random) * std::pow(10.0, exponent(random));
        int digits = 6;
        char expected[40];
        for (;; ++digits) {
            std::snprintf(expected, sizeof expected, "%.*g", digits, value);
            if (std::strtod(expected, nullptr) == value) break;
        }
        const std::wstring text = VSK::ParameterValueText(value);
        ASSERT_EQ(std::string(text.begin(), text.end()), expected) << digits;
    }
}

}  // namespace

/*
 * Checks the conversion, copying and clearing of VARIANT values. Most conversions are rows of one
 * table: make turns a row's source into a VARIANT, the test converts it, and expect_value compares
 * the outcome. Separate tests cover what a table cannot show: converting in place, refused
 * arguments, independence from the C++ global locale, and the ownership of strings.
 */
#include "platform/com/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <string>
#include <variant>

namespace {

constexpr LCID english_us = 1033;
// Not constexpr like its neighbour, but in the same file as the table and above it, so it is
// initialised before the row that uses it.
const double nan_value = std::numeric_limits<double>::quiet_NaN();

// A source value; text is made into a BSTR when the case runs.
struct Source {
    VARTYPE vt;
    // Carries the integer and truth values too; a double holds any 32-bit integer exactly.
    double number = 0.0;
    const wchar_t* text = nullptr;
};

Source empty() { return {VT_EMPTY}; }
Source i4(LONG v) { return {VT_I4, static_cast<double>(v)}; }
Source ui4(ULONG v) { return {VT_UI4, static_cast<double>(v)}; }
Source r8(double v) { return {VT_R8, v}; }
// Truth is -1, the value of VARIANT_TRUE, not 1; the rows converting true to numbers expect the
// same.
Source boolean(bool v) { return {VT_BOOL, v ? -1.0 : 0.0}; }
Source text(const wchar_t* v) { return {VT_BSTR, 0.0, v}; }

// Text is allocated here and belongs to the caller, who must clear it. A type without a case, such
// as VT_DATE, gets only its tag, which is enough for rows that expect a refusal.
VARIANT make(const Source& source)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = source.vt;
    switch (source.vt) {
    case VT_I4: v.lVal = static_cast<LONG>(source.number); break;
    case VT_UI4: v.ulVal = static_cast<ULONG>(source.number); break;
    case VT_R8: v.dblVal = source.number; break;
    case VT_BOOL: v.boolVal = source.number != 0.0 ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_BSTR: v.bstrVal = SysAllocString(source.text); break;
    default: break;
    }
    return v;
}

using Expected = std::variant<std::monostate, LONG, ULONG, double, VARIANT_BOOL, std::wstring>;

// One conversion. Rows that expect a failure leave value out, and flags are given only for the
// True and False spellings.
struct Case {
    Source source;
    VARTYPE type;
    HRESULT result;
    Expected value = {};
    USHORT flags = 0;
};

// The alternative held by value picks the field to compare; std::monostate picks none, so only the
// type is checked, as in the row converting to VT_EMPTY. A wrong type ends the function at once,
// because the union field read next would be meaningless.
void expect_value(const VARIANT& v, VARTYPE type, const Expected& value)
{
    ASSERT_EQ(v.vt, type);
    if (const auto* l = std::get_if<LONG>(&value)) {
        EXPECT_EQ(v.lVal, *l);
    }
    if (const auto* u = std::get_if<ULONG>(&value)) {
        EXPECT_EQ(v.ulVal, *u);
    }
    if (const auto* d = std::get_if<double>(&value)) {
        EXPECT_DOUBLE_EQ(v.dblVal, *d);
    }
    if (const auto* b = std::get_if<VARIANT_BOOL>(&value)) {
        EXPECT_EQ(v.boolVal, *b);
    }
    if (const auto* s = std::get_if<std::wstring>(&value)) {
        ASSERT_NE(v.bstrVal, nullptr);
        // Built from the stored length, so characters after an embedded null would be compared
        // too.
        EXPECT_EQ(std::wstring(v.bstrVal, SysStringLen(v.bstrVal)), *s);
    }
}

const Case cases[] = {
    // Numbers to text: up to 15 significant digits, exponent form beyond them.
    {r8(0.1), VT_BSTR, S_OK, L"0.1"},
    {r8(1e20), VT_BSTR, S_OK, L"1E+20"},
    {r8(0.1 + 0.2), VT_BSTR, S_OK, L"0.3"},
    {r8(1.0 / 3.0), VT_BSTR, S_OK, L"0.333333333333333"},
    {r8(2.0 / 3.0), VT_BSTR, S_OK, L"0.666666666666667"},
    {r8(123456789012345678.0), VT_BSTR, S_OK, L"1.23456789012346E+17"},
    {r8(100000000000000.0), VT_BSTR, S_OK, L"100000000000000"},
    {r8(1e15), VT_BSTR, S_OK, L"1E+15"},
    {r8(0.0001), VT_BSTR, S_OK, L"0.0001"},
    {r8(0.00001), VT_BSTR, S_OK, L"1E-05"},
    {r8(-1234.5), VT_BSTR, S_OK, L"-1234.5"},
    {r8(-0.0), VT_BSTR, S_OK, L"0"},
    {i4(-5), VT_BSTR, S_OK, L"-5"},
    {ui4(4294967295u), VT_BSTR, S_OK, L"4294967295"},
    {empty(), VT_BSTR, S_OK, L""},
    {boolean(true), VT_BSTR, S_OK, L"-1"},
    {boolean(false), VT_BSTR, S_OK, L"0"},
    {boolean(true), VT_BSTR, S_OK, L"True", VARIANT_ALPHABOOL},
    {boolean(false), VT_BSTR, S_OK, L"False", VARIANT_ALPHABOOL},

    // Text to numbers: what a user types, in English (United States) conventions.
    {text(L"0.1"), VT_R8, S_OK, 0.1},
    {text(L"1E+20"), VT_R8, S_OK, 1e20},
    {text(L"  1,234.5\t"), VT_R8, S_OK, 1234.5},
    {text(L"1,000,000"), VT_R8, S_OK, 1e6},
    {text(L"-1.5e3"), VT_R8, S_OK, -1500.0},
    {text(L"+.5"), VT_R8, S_OK, 0.5},
    {text(L"7."), VT_R8, S_OK, 7.0},
    {text(L"1e-400"), VT_R8, S_OK, 0.0},
    {text(L"1e400"), VT_R8, DISP_E_OVERFLOW},
    {text(L"-0.001e400"), VT_R8, DISP_E_OVERFLOW},
    {text(L""), VT_R8, DISP_E_TYPEMISMATCH},
    {text(L"   "), VT_R8, DISP_E_TYPEMISMATCH},
    {text(L"abc"), VT_R8, DISP_E_TYPEMISMATCH},
    {text(L"12abc"), VT_R8, DISP_E_TYPEMISMATCH},
    {text(L"1.2.3"), VT_R8, DISP_E_TYPEMISMATCH},
    {text(L"1e"), VT_R8, DISP_E_TYPEMISMATCH},
    {text(L",5"), VT_R8, DISP_E_TYPEMISMATCH},
    {text(L"1 2"), VT_R8, DISP_E_TYPEMISMATCH},
    {text(L"- 1"), VT_R8, DISP_E_TYPEMISMATCH},
    {text(L"0,5"), VT_R8, S_OK, 5.0},
    {text(L" -42 "), VT_I4, S_OK, LONG{-42}},
    {text(L"2.5"), VT_I4, S_OK, LONG{2}},
    {text(L"3.5"), VT_I4, S_OK, LONG{4}},
    {text(L"2147483648"), VT_I4, DISP_E_OVERFLOW},
    {text(L"4294967295"), VT_UI4, S_OK, ULONG{4294967295u}},
    {text(L"-1"), VT_UI4, DISP_E_OVERFLOW},
    {text(L"x"), VT_I4, DISP_E_TYPEMISMATCH},

    // Doubles to integers: half-way cases to the even neighbour.
    {r8(2.5), VT_I4, S_OK, LONG{2}},
    {r8(3.5), VT_I4, S_OK, LONG{4}},
    {r8(-2.5), VT_I4, S_OK, LONG{-2}},
    {r8(-3.5), VT_I4, S_OK, LONG{-4}},
    {r8(2.4999), VT_I4, S_OK, LONG{2}},
    {r8(2.5001), VT_I4, S_OK, LONG{3}},
    {r8(2147483647.4), VT_I4, S_OK, LONG{2147483647}},
    {r8(2147483647.5), VT_I4, DISP_E_OVERFLOW},
    {r8(-2147483648.5), VT_I4, S_OK, LONG{-2147483647 - 1}},
    {r8(-2147483649.0), VT_I4, DISP_E_OVERFLOW},
    {r8(nan_value), VT_I4, DISP_E_OVERFLOW},
    {r8(-0.5), VT_UI4, S_OK, ULONG{0}},
    {r8(-0.6), VT_UI4, DISP_E_OVERFLOW},
    {r8(4294967295.0), VT_UI4, S_OK, ULONG{4294967295u}},
    {r8(4294967295.5), VT_UI4, DISP_E_OVERFLOW},

    // Among the integer types and truth values.
    {i4(-1), VT_UI4, DISP_E_OVERFLOW},
    {ui4(2147483648u), VT_I4, DISP_E_OVERFLOW},
    {ui4(5), VT_I4, S_OK, LONG{5}},
    {i4(-7), VT_R8, S_OK, -7.0},
    {boolean(true), VT_I4, S_OK, LONG{-1}},
    {boolean(true), VT_UI4, DISP_E_OVERFLOW},
    {boolean(true), VT_R8, S_OK, -1.0},
    {r8(0.5), VT_BOOL, S_OK, VARIANT_TRUE},
    {i4(0), VT_BOOL, S_OK, VARIANT_FALSE},
    {empty(), VT_I4, S_OK, LONG{0}},
    {empty(), VT_R8, S_OK, 0.0},
    {empty(), VT_BOOL, S_OK, VARIANT_FALSE},
    {i4(3), VT_EMPTY, S_OK},

    // Text to truth values.
    {text(L"True"), VT_BOOL, S_OK, VARIANT_TRUE},
    {text(L"TRUE"), VT_BOOL, S_OK, VARIANT_TRUE},
    {text(L" false "), VT_BOOL, S_OK, VARIANT_FALSE},
    {text(L"0"), VT_BOOL, S_OK, VARIANT_FALSE},
    {text(L"2"), VT_BOOL, S_OK, VARIANT_TRUE},
    {text(L"yes"), VT_BOOL, DISP_E_TYPEMISMATCH},

    // Types this layer does not convert.
    {i4(1), VT_I2, DISP_E_BADVARTYPE},
    {{VT_DATE}, VT_R8, DISP_E_BADVARTYPE},
};

}  // namespace

TEST(VariantChangeTypeEx, ConvertsAsEnglishUnitedStates)
{
    for (const Case& c : cases) {
        VARIANT src = make(c.source);
        // Names the row in a failure message, since the rows all report from the same lines.
        SCOPED_TRACE(testing::Message()
                     << "source vt " << c.source.vt << " number " << c.source.number << " text "
                     << (c.source.text ? std::wstring(c.source.text) : L"-") << " to vt "
                     << c.type);
        VARIANT dest;
        // The destination must hold a valid value beforehand, because a conversion replaces what
        // is there.
        VariantInit(&dest);
        EXPECT_EQ(VariantChangeTypeEx(&dest, &src, english_us, c.flags, c.type), c.result);
        if (c.result == S_OK) {
            expect_value(dest, c.type, c.value);
        } else {
            // A failed conversion leaves the destination as it was, here empty.
            EXPECT_EQ(dest.vt, VT_EMPTY);
        }
        VariantClear(&dest);
        // Of the sources make builds, only text owns memory.
        if (src.vt == VT_BSTR) VariantClear(&src);
    }
}

// With source and destination the same variable, the new value must be complete before the old one
// is released, or the text would be freed while it is still being read.
TEST(VariantChangeTypeEx, ConvertsInPlaceAndKeepsTheValueOnFailure)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = 0.25;
    ASSERT_EQ(VariantChangeTypeEx(&v, &v, english_us, 0, VT_BSTR), S_OK);
    expect_value(v, VT_BSTR, std::wstring(L"0.25"));
    ASSERT_EQ(VariantChangeTypeEx(&v, &v, english_us, 0, VT_R8), S_OK);
    expect_value(v, VT_R8, 0.25);

    VARIANT bad;
    VariantInit(&bad);
    bad.vt = VT_BSTR;
    bad.bstrVal = SysAllocString(L"not a number");
    // Fails with a separate destination: v keeps the 0.25 from the conversion before.
    EXPECT_EQ(VariantChangeTypeEx(&v, &bad, english_us, 0, VT_I4), DISP_E_TYPEMISMATCH);
    expect_value(v, VT_R8, 0.25);
    // Fails in place: the text survives and is still owned by bad, so it is cleared below.
    EXPECT_EQ(VariantChangeTypeEx(&bad, &bad, english_us, 0, VT_I4), DISP_E_TYPEMISMATCH);
    expect_value(bad, VT_BSTR, std::wstring(L"not a number"));
    VariantClear(&bad);
}

TEST(VariantChangeTypeEx, RefusesUnknownLocalesAndNullArguments)
{
    VARIANT src;
    VariantInit(&src);
    src.vt = VT_R8;
    src.dblVal = 0.5;
    VARIANT dest;
    VariantInit(&dest);
    // Only the locale differs from the calls that succeed, so it is the locale that is refused,
    // and the destination stays empty.
    EXPECT_EQ(VariantChangeTypeEx(&dest, &src, 1031, 0, VT_BSTR), E_INVALIDARG);
    EXPECT_EQ(dest.vt, VT_EMPTY);
    EXPECT_EQ(VariantChangeTypeEx(nullptr, &src, english_us, 0, VT_BSTR), E_INVALIDARG);
    EXPECT_EQ(VariantChangeTypeEx(&dest, nullptr, english_us, 0, VT_BSTR), E_INVALIDARG);
    // This form takes no locale and writes the same decimal point.
    ASSERT_EQ(VariantChangeType(&dest, &src, 0, VT_BSTR), S_OK);
    expect_value(dest, VT_BSTR, std::wstring(L"0.5"));
    VariantClear(&dest);
}

namespace {

// Swaps the two separators and groups digits by three: a stream using it would write 1234.5 as
// 1.234,5.
struct DecimalComma : std::numpunct<wchar_t> {
    wchar_t do_decimal_point() const override { return L','; }
    wchar_t do_thousands_sep() const override { return L'.'; }
    std::string do_grouping() const override { return "\3"; }
};

}  // namespace

TEST(VariantChangeTypeEx, IgnoresTheGlobalLocale)
{
    // The global locale affects the whole process, so it is put back before the first assertion;
    // an ASSERT that failed earlier would return and leave it changed for later tests. The
    // std::locale takes ownership of the facet.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
    VARIANT src;
    VariantInit(&src);
    src.vt = VT_R8;
    src.dblVal = 1234.5;
    VARIANT text;
    VariantInit(&text);
    const HRESULT to_text = VariantChangeTypeEx(&text, &src, english_us, 0, VT_BSTR);
    VARIANT number;
    VariantInit(&number);
    // Reads back the text just written, so both directions run under the changed locale.
    const HRESULT to_number = VariantChangeTypeEx(&number, &text, english_us, 0, VT_R8);
    std::locale::global(previous);

    ASSERT_EQ(to_text, S_OK);
    expect_value(text, VT_BSTR, std::wstring(L"1234.5"));
    ASSERT_EQ(to_number, S_OK);
    expect_value(number, VT_R8, 1234.5);
    VariantClear(&text);
}

TEST(VariantCopy, DuplicatesTextAndReplacesTheDestination)
{
    VARIANT src;
    VariantInit(&src);
    src.vt = VT_BSTR;
    // The length is given because the text contains a null character; a copy that stopped there
    // would hold 1 character instead of 3.
    src.bstrVal = SysAllocStringLen(L"a\0b", 3);
    VARIANT dest;
    VariantInit(&dest);
    dest.vt = VT_BSTR;
    dest.bstrVal = SysAllocString(L"old");

    ASSERT_EQ(VariantCopy(&dest, &src), S_OK);
    ASSERT_EQ(dest.vt, VT_BSTR);
    // The copy has its own string, which is why both variants are cleared at the end.
    EXPECT_NE(dest.bstrVal, src.bstrVal);
    EXPECT_EQ(std::wstring(dest.bstrVal, SysStringLen(dest.bstrVal)), std::wstring(L"a\0b", 3));
    // Copying onto itself must not free the text before duplicating it.
    EXPECT_EQ(VariantCopy(&dest, &dest), S_OK);
    EXPECT_EQ(SysStringLen(dest.bstrVal), 3u);

    VARIANT odd;
    VariantInit(&odd);
    // Only the tag is set; the type alone makes the copy fail, and the destination keeps its text.
    odd.vt = VT_DISPATCH;
    EXPECT_EQ(VariantCopy(&dest, &odd), DISP_E_BADVARTYPE);
    EXPECT_EQ(dest.vt, VT_BSTR);

    EXPECT_EQ(VariantClear(&dest), S_OK);
    // Clearing also resets the type, so no stale string pointer is taken for a live one.
    EXPECT_EQ(dest.vt, VT_EMPTY);
    EXPECT_EQ(VariantClear(&src), S_OK);
    EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

/*
 * Tests the BSTR functions: lengths in units and bytes, termination, embedded nulls, and null,
 * empty or oversized input. Each string made is freed in its own test.
 */
#include "platform/com/bstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>

TEST(Bstr, AllocStringKeepsLengthAndTerminator)
{
    BSTR text = SysAllocString(L"pressure");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 8u);
    EXPECT_EQ(SysStringByteLen(text), 8u * sizeof(wchar_t));
    EXPECT_STREQ(text, L"pressure");
    // The length is stored just before the text.
    EXPECT_EQ(reinterpret_cast<const DWORD*>(text)[-1], 8u * sizeof(wchar_t));
    SysFreeString(text);
}

TEST(Bstr, AllocStringLenCopiesEmbeddedTerminatorsAndZeroesWithoutSource)
{
    // The length is given, so the copy must not stop at the null in the middle.
    BSTR text = SysAllocStringLen(L"a\0b", 3);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(text[2], L'b');
    EXPECT_EQ(text[3], L'\0');
    SysFreeString(text);

    BSTR blank = SysAllocStringLen(nullptr, 4);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(SysStringLen(blank), 4u);
    // Runs to index 4 inclusive to cover the terminator after the four units.
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(blank[i], L'\0');
    SysFreeString(blank);
}

TEST(Bstr, ByteLenCountsBytesAndStaysTerminated)
{
    const wchar_t source[] = L"volume";
    // The length here is in bytes and cuts the source after three of its six letters.
    BSTR text = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(source), 3 * sizeof(wchar_t));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(SysStringByteLen(text), 3u * sizeof(wchar_t));
    EXPECT_STREQ(text, L"vol");
    SysFreeString(text);

    // A byte count short of a whole unit: the partial unit is kept and still terminated.
    BSTR odd = SysAllocStringByteLen("xyz", 3);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(SysStringByteLen(odd), 3u);
    // With a four-byte wchar_t, 3 / 4 gives a length of 0; the three bytes lie in unit 0 and the
    // terminator in unit 1.
    EXPECT_EQ(SysStringLen(odd), 3u / sizeof(wchar_t));
    EXPECT_EQ(std::memcmp(odd, "xyz", 3), 0);
    EXPECT_EQ(odd[1], L'\0');
    SysFreeString(odd);
}

TEST(Bstr, NullAndEmpty)
{
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(nullptr);

    // Unlike null, an empty text gives a real string that has to be freed.
    BSTR empty = SysAllocString(L"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    EXPECT_EQ(empty[0], L'\0');
    SysFreeString(empty);
}

TEST(Bstr, LengthBeyondTheByteCountFails)
{
    // That many units, times the size of wchar_t, does not fit the 32-bit byte count stored before
    // the text.
    EXPECT_EQ(SysAllocStringLen(nullptr, 0xFFFFFFFFu), nullptr);
}

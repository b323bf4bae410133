/*
 * Checks the conversion between a GUID and its 38-character braced text in both directions,
 * including the buffer size and the strictness of the parser.
 */
#include "platform/com/guid_text.h"

#include <gtest/gtest.h>

namespace {

// {818DA440-8037-11D3-80BC-005004AD3C53}
constexpr GUID framework = {0x818DA440, 0x8037, 0x11D3,
                            {0x80, 0xBC, 0x00, 0x50, 0x04, 0xAD, 0x3C, 0x53}};

}  // namespace

TEST(GuidText, FormatsBracedUpperCaseAndReadsItBack)
{
    // Two braces, 32 hex digits and 4 hyphens make 38 characters; the terminator makes 39, which
    // is also the count returned.
    wchar_t text[39];
    ASSERT_EQ(StringFromGUID2(framework, text, 39), 39);
    EXPECT_STREQ(text, L"{818DA440-8037-11D3-80BC-005004AD3C53}");
    GUID read{};
    ASSERT_EQ(CLSIDFromString(text, &read), S_OK);
    EXPECT_EQ(read, framework);
    // Lower-case digits are read as well, though formatting writes upper case.
    ASSERT_EQ(IIDFromString(L"{818da440-8037-11d3-80bc-005004ad3c53}", &read), S_OK);
    EXPECT_EQ(read, framework);
}

TEST(GuidText, TooSmallBufferWritesNothing)
{
    // One short: the characters would fit but not the terminator, so the call answers 0.
    wchar_t text[38] = L"untouched";
    EXPECT_EQ(StringFromGUID2(framework, text, 38), 0);
    EXPECT_STREQ(text, L"untouched");
}

TEST(GuidText, RejectsMalformedText)
{
    // Most entries break the form in one place: missing braces, a digit too few or too many, a
    // non-hex digit, a wrong or displaced separator, a wrong bracket, a leading space.
    const wchar_t* const rejected[] = {
        L"",
        L"818DA440-8037-11D3-80BC-005004AD3C53",
        L"{818DA440-8037-11D3-80BC-005004AD3C5}",
        L"{818DA440-8037-11D3-80BC-005004AD3C533}",
        L"{818DA440-8037-11D3-80BC-005004AD3C5G}",
        L"{818DA440+8037-11D3-80BC-005004AD3C53}",
        L"{818DA440-8037-11D3-80BC005004AD3C53-}",
        L"(818DA440-8037-11D3-80BC-005004AD3C53)",
        L" {818DA440-8037-11D3-80BC-005004AD3C53}",
    };
    for (const wchar_t* text : rejected) {
        GUID read = framework;
        EXPECT_EQ(CLSIDFromString(text, &read), CO_E_CLASSSTRING) << text;
        EXPECT_EQ(read, framework) << text;
    }
    EXPECT_EQ(CLSIDFromString(nullptr, nullptr), E_INVALIDARG);
}

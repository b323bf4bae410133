/*
 * Checks the UTF-8 encoder, decoder, validator and code point count against each other, with the
 * malformed forms each has to refuse.
 */
#include "kymora/utf8.h"

#include <gtest/gtest.h>

namespace kymora {
namespace {

TEST(Utf8, EncodesAndDecodesEveryLength)
{
    const std::wstring text = L"A\u00B5L \u00B0" L"C \u20AC \U0001F600";
    std::string bytes;
    append_utf8(bytes, text);
    // The literal is split before C because a hex escape takes every hex digit after it.
    EXPECT_EQ(bytes, "A\xC2\xB5L \xC2\xB0" "C \xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_EQ(decode_utf8(bytes), text);
    EXPECT_EQ(count_code_points(bytes), text.size());
}

TEST(Utf8, RefusesMalformedBytes)
{
    // In turn: overlong forms of two and three bytes, a surrogate, a value above U+10FFFF, a cut
    // sequence, a lone continuation byte, a lead without its continuation, and a byte UTF-8 never
    // uses.
    for (const char* bytes : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80",
             "\xC2" "A", "\xFF"}) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_FALSE(decode_utf8(bytes));
        // The validator agrees, also behind a run of ASCII long enough for its word steps.
        EXPECT_EQ(first_invalid_utf8(bytes), 0u);
        EXPECT_EQ(first_invalid_utf8(std::string(19, 'a') + bytes), 19u);
    }
    EXPECT_EQ(first_invalid_utf8("A\xC2\xB5L \xF0\x9F\x98\x80 and more ASCII"), std::string_view::npos);
    EXPECT_EQ(first_invalid_utf8(""), std::string_view::npos);
}

TEST(Utf8, WritesTheReplacementCharacterForWhatIsNoCodePoint)
{
    std::string bytes;
    append_utf8(bytes, std::wstring(1, static_cast<wchar_t>(0xD800)));
    EXPECT_EQ(bytes, "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace kymora

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/win32/code_page.h"
#include "platform/win32/last_error.h"

namespace {

std::wstring to_wide(UINT code_page, const std::string& bytes, DWORD flags = 0)
{
    const int count =
        MultiByteToWideChar(code_page, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    if (count > 0) {
        EXPECT_EQ(count, MultiByteToWideChar(code_page, flags, bytes.data(),
                                             static_cast<int>(bytes.size()), wide.data(), count));
    }
    return wide;
}

std::string to_narrow(UINT code_page, const std::wstring& wide, BOOL* used_default = nullptr,
                      const char* default_char = nullptr)
{
    const int count = WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()),
                                          nullptr, 0, default_char, used_default);
    std::string bytes(static_cast<std::size_t>(count), '\0');
    EXPECT_EQ(count, WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()),
                                         bytes.data(), count, default_char, used_default));
    return bytes;
}

TEST(CodePage1252, BytesMapToTheWindowsTableNotLatin1)
{
    const struct {
        unsigned char byte;
        wchar_t expected;
    } cases[] = {
        {0x41, L'A'},     {0x80, 0x20AC}, {0x82, 0x201A}, {0x85, 0x2026}, {0x8A, 0x0160},
        {0x96, 0x2013},   {0x99, 0x2122}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9},
        {0xFF, 0x00FF},   {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090},
        {0x9D, 0x009D},
    };
    for (const auto& c : cases) {
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(to_wide(CP_ACP, byte), std::wstring(1, c.expected)) << "byte " << int(c.byte);
        EXPECT_EQ(to_narrow(CP_ACP, std::wstring(1, c.expected)), byte) << "byte " << int(c.byte);
    }
}

TEST(CodePage1252, EveryByteSurvivesARoundTrip)
{
    std::string all_bytes;
    for (int byte = 1; byte < 256; ++byte) {
        all_bytes.push_back(static_cast<char>(byte));
    }
    for (const UINT code_page : {CP_ACP, CP_THREAD_ACP, CP_WINDOWS_1252}) {
        BOOL used_default = TRUE;
        EXPECT_EQ(to_narrow(code_page, to_wide(code_page, all_bytes), &used_default), all_bytes);
        EXPECT_EQ(used_default, FALSE);
    }
    EXPECT_EQ(GetACP(), 1252u);
}

TEST(CodePage1252, UnmappableCharactersBecomeTheDefaultCharacter)
{
    const std::wstring text = L"a\u0100b\u4E2D\U0001F600";
    BOOL used_default = FALSE;
    EXPECT_EQ(to_narrow(CP_ACP, text, &used_default), "a?b??");
    EXPECT_EQ(used_default, TRUE);
    EXPECT_EQ(to_narrow(CP_ACP, text, &used_default, "#"), "a#b##");

    char bytes[8] = {};
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, L"\u0100x", -1, bytes, 8, nullptr,
                                  nullptr),
              3);
    EXPECT_STREQ(bytes, "?x");
}

TEST(CodePage, SizingCallsAndTerminators)
{
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, nullptr, 0), 3);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"\u20AC", -1, nullptr, 0, nullptr, nullptr), 4);

    wchar_t wide[4] = {L'x', L'x', L'x', L'x'};
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 4), 4);
    EXPECT_STREQ(wide, L"abc");

    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 3), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    char narrow[2] = {};
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"\u20AC", 1, narrow, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(CodePage, BadArgumentsFailWithTheirCodes)
{
    wchar_t wide[4] = {};
    char narrow[4] = {};
    BOOL used = FALSE;
    const struct {
        const char* what;
        std::function<int()> call;
        DWORD error;
    } cases[] = {
        {"input length 0", [&] { return MultiByteToWideChar(CP_ACP, 0, "abc", 0, wide, 4); },
         ERROR_INVALID_PARAMETER},
        {"no input", [&] { return MultiByteToWideChar(CP_ACP, 0, nullptr, 3, wide, 4); },
         ERROR_INVALID_PARAMETER},
        {"input length -2", [&] { return MultiByteToWideChar(CP_ACP, 0, "abc", -2, wide, 4); },
         ERROR_INVALID_PARAMETER},
        {"no output", [&] { return MultiByteToWideChar(CP_ACP, 0, "abc", 3, nullptr, 4); },
         ERROR_INVALID_PARAMETER},
        {"code page 437", [&] { return MultiByteToWideChar(437, 0, "abc", 3, wide, 4); },
         ERROR_INVALID_PARAMETER},
        {"UTF-8 flag", [&] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "abc", 3, wide, 4); },
         ERROR_INVALID_FLAGS},
        {"UTF-8 default flag",
         [&] { return WideCharToMultiByte(CP_UTF8, 0, L"abc", 3, narrow, 4, nullptr, &used); },
         ERROR_INVALID_PARAMETER},
        {"UTF-8 best fit",
         [&] {
             return WideCharToMultiByte(CP_UTF8, WC_NO_BEST_FIT_CHARS, L"abc", 3, narrow, 4,
                                        nullptr, nullptr);
         },
         ERROR_INVALID_FLAGS},
        {"output size -1",
         [&] { return WideCharToMultiByte(CP_ACP, 0, L"abc", 3, narrow, -1, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(c.call(), 0) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
}

TEST(Utf8, DecodesValidSequencesToOneUnitPerCodePoint)
{
    EXPECT_EQ(to_wide(CP_UTF8, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"),
              (std::wstring{L'A', 0xE9, 0x20AC, 0x1F600, 0x10FFFF}));
    EXPECT_EQ(to_narrow(CP_UTF8, std::wstring{L'A', 0xE9, 0x20AC, 0x1F600, 0x10FFFF}),
              "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
}

TEST(Utf8, InvalidSequencesBecomeReplacementCharactersOrFail)
{
    constexpr wchar_t r = 0xFFFD;
    const struct {
        const char* bytes;
        std::wstring expected;
    } cases[] = {
        {"\x80", {r}},                              // lone continuation byte
        {"\xFF", {r}},                              // never a lead byte
        {"\xC0\xAF", {r, r}},                       // overlong two-byte form
        {"\xE0\x80\xAF", {r, r, r}},                // overlong three-byte form
        {"\xED\xA0\x80", {r, r, r}},                // a surrogate
        {"\xF4\x90\x80\x80", {r, r, r, r}},         // above U+10FFFF
        {"\xE2\x82", {r}},                          // cut short at the end
        {"\xE2\x82" "A", {r, L'A'}},                // cut short before ASCII
        {"\xF0\x9F\x98" "\xC3\xA9", {r, 0xE9}},     // cut short before a valid sequence
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_wide(CP_UTF8, c.bytes), c.expected) << c.bytes;
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.bytes, -1, nullptr, 0), 0);
        EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    }
}

TEST(Utf8, WideValuesWithoutACodePointEncodeAsReplacementCharacters)
{
    const std::wstring text{L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000),
                            static_cast<wchar_t>(-1)};
    EXPECT_EQ(to_narrow(CP_UTF8, text), "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    BOOL used_default = FALSE;
    EXPECT_EQ(to_narrow(CP_ACP, text, &used_default), "a???");
}

}  // namespace

/*
 * Checks string resources on two levels: the raw blocks that FindResourceW, LoadResource and
 * LockResource give, and the texts that LoadStringW picks out of them. Two helpers serve the
 * tests, one decoding a whole block and one loading a single id. Lookups that must succeed use the
 * program's own table, while tests that need other tables register them on libplatform_win32.so.
 * Those registrations are shared by the whole process, so a test that adds tables there must
 * unregister them before it ends.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/win32/last_error.h"
#include "platform/win32/module.h"
#include "platform/win32/resource.h"

// The test program's own table is test_program_strings.txt, registered when the program loads.
namespace {

const HMODULE program = nullptr;

// The entries of a string block, read from its UTF-16LE bytes.
std::vector<std::u16string> block_entries(HMODULE module, WORD name)
{
    const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(name), RT_STRING);
    EXPECT_NE(resource, nullptr);
    if (resource == nullptr) {
        return {};
    }
    // The bytes belong to the module's resource, so nothing is freed here; the entries returned
    // are copies.
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
    const DWORD size = SizeofResource(module, resource);
    std::vector<std::u16string> entries;
    DWORD position = 0;
    const auto word = [&] {
        // The low byte comes first: 0x41 followed by 0x00 gives 0x0041, the letter A.
        const auto value = static_cast<char16_t>(bytes[position] | (bytes[position + 1] << 8));
        position += 2;
        return value;
    };
    // An entry is a length word followed by that many units, with no terminator, so "Five" takes 2
    // + 8 = 10 bytes and an empty entry takes two. Both loops check the size, so a length that is
    // too large cannot read past the block.
    while (position + 2 <= size) {
        const char16_t length = word();
        std::u16string text;
        for (char16_t i = 0; i < length && position + 2 <= size; ++i) {
            text.push_back(word());
        }
        entries.push_back(text);
    }
    // A leftover odd byte stops the loop and shows here as a position one short of the size.
    EXPECT_EQ(position, size);
    return entries;
}

// Loads a text and checks that the returned length matches the terminated text. The buffer starts
// as "x", so a call that answers 0 without writing a terminator is caught: the length would be 0
// and the text one character long.
std::wstring load_string(HMODULE module, UINT id)
{
    wchar_t buffer[256] = {L'x'};
    const int length = LoadStringW(module, id, buffer, 256);
    EXPECT_EQ(static_cast<std::size_t>(length), std::wstring(buffer).size());
    return buffer;
}

TEST(StringResource, BlocksHoldSixteenEntriesOfLengthAndUtf16Units)
{
    const std::vector<std::u16string> first = block_entries(program, 1);
    ASSERT_EQ(first.size(), 16u);
    // Block 1 holds ids 0 to 15, so here the index of an entry is also its id.
    EXPECT_EQ(first[0], u"Id zero");
    EXPECT_EQ(first[5], u"Five");
    EXPECT_EQ(first[6], u"");
    EXPECT_EQ(first[7], u"");
    EXPECT_EQ(first[15], u"Tab\there, new line\nthere, backslash \\ and \"quotes\"");

    const std::vector<std::u16string> second = block_entries(program, 2);
    ASSERT_EQ(second.size(), 16u);
    EXPECT_EQ(second[0], u"Sixteen: block two, entry zero");
    // Id 20 is entry 4 of block 2. The emoji U+1F600 lies beyond 16 bits, so the block must hold
    // it as the surrogate pair D83D DE00, which counts as two units in the entry's length.
    EXPECT_EQ(second[4],
              (std::u16string{u"Euro \u20AC and emoji "} + char16_t(0xD83D) + char16_t(0xDE00)));

    // The highest id, 65535, falls in block 65535 / 16 + 1 = 4096, as entry 15.
    const std::vector<std::u16string> last = block_entries(program, 4096);
    ASSERT_EQ(last.size(), 16u);
    EXPECT_EQ(last[15], u"Last id");
}

// Id 20 shows the rule: 20 / 16 + 1 is block 2 and 20 % 16 is entry 4. An id with no text gives an
// empty string whether its entry is empty or its whole block is missing, as for 40, which would be
// in block 3.
TEST(StringResource, LoadStringReadsEntryIdModSixteenOfBlockIdOverSixteenPlusOne)
{
    const struct {
        UINT id;
        const wchar_t* expected;
    } cases[] = {
        {0, L"Id zero"},
        {5, L"Five"},
        {15, L"Tab\there, new line\nthere, backslash \\ and \"quotes\""},
        {16, L"Sixteen: block two, entry zero"},
        {20, L"Euro \u20AC and emoji \U0001F600"},
        {65535, L"Last id"},
        {0x10005, L"Five"},  // only the low word counts
        {6, L""},            // missing from a block that exists
        {7, L""},            // empty entry
        {40, L""},           // missing block
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load_string(program, c.id), c.expected) << c.id;
    }
}

TEST(StringResource, LoadStringTruncatesOrAnswersAReadOnlyPointer)
{
    wchar_t buffer[3] = {L'x', L'x', L'x'};
    // The size counts the terminator, so three characters hold "Fi" and a size of one leaves room
    // for the terminator alone.
    EXPECT_EQ(LoadStringW(program, 5, buffer, 3), 2);
    EXPECT_STREQ(buffer, L"Fi");
    EXPECT_EQ(LoadStringW(program, 5, buffer, 1), 0);
    EXPECT_STREQ(buffer, L"");

    const wchar_t* text = nullptr;
    // With a size of 0 the call stores a pointer to the resource text in the place the buffer
    // argument points to, hence the cast of the pointer's address. The text is then read by the
    // returned length of 30, not up to a terminator.
    EXPECT_EQ(LoadStringW(program, 16, reinterpret_cast<LPWSTR>(&text), 0), 30);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::wstring(text, 30), L"Sixteen: block two, entry zero");

    EXPECT_EQ(LoadStringW(program, 5, nullptr, 10), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(StringResource, FindResourceFailures)
{
    const struct {
        const char* what;
        HMODULE module;
        LPCWSTR name;
        LPCWSTR type;
        DWORD error;
    } cases[] = {
        {"missing block", program, MAKEINTRESOURCEW(3), RT_STRING, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"named resource", program, L"STRINGS", RT_STRING, ERROR_RESOURCE_NAME_NOT_FOUND},
        {"other type", program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(23),
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"module without a table", GetModuleHandleW(L"libplatform_win32.so"), MAKEINTRESOURCEW(1),
         RT_STRING, ERROR_RESOURCE_DATA_NOT_FOUND},
    };
    // The last row holds only while no table is registered on the library, so it depends on the
    // other tests cleaning up after themselves.
    for (const auto& c : cases) {
        // Clearing the error for each row keeps a code left by the row before from passing the
        // check.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(FindResourceW(c.module, c.name, c.type), nullptr) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
}

TEST(StringResource, ALanguageFindsOnlyItsOwnBlocksAndNoLanguageTheModulesOwn)
{
    const HRSRC own = FindResourceW(program, MAKEINTRESOURCEW(1), RT_STRING);
    ASSERT_NE(own, nullptr);
    // English (0x409) and language 0 both lead to the same handle as the lookup without a
    // language.
    EXPECT_EQ(FindResourceExW(program, RT_STRING, MAKEINTRESOURCEW(1), 0x409), own);
    EXPECT_EQ(FindResourceExW(program, RT_STRING, MAKEINTRESOURCEW(1), 0), own);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(FindResourceExW(program, RT_STRING, MAKEINTRESOURCEW(1), 0x407), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_LANG_NOT_FOUND);

    // A module with a Spanish table beside its English one.
    const HMODULE module = GetModuleHandleW(L"libplatform_win32.so");
    ASSERT_NE(module, nullptr);
    // Id 3 falls in block 1 of both tables, but 50 falls in block 50 / 16 + 1 = 4, which only the
    // Spanish table fills.
    const standin::StringTableEntry english[] = {{3, L"three"}};
    const standin::StringTableEntry spanish[] = {{3, L"tres"}, {50, L"cincuenta"}};
    standin::register_string_table(module, english, 1);
    standin::register_string_table(module, spanish, 2, 0x0C0A);
    const HRSRC tres = FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(1), 0x0C0A);
    ASSERT_NE(tres, nullptr);
    EXPECT_NE(tres, FindResourceW(module, MAKEINTRESOURCEW(1), RT_STRING));
    EXPECT_EQ(load_string(module, 3), L"three") << "the module's own language";
    EXPECT_EQ(load_string(module, 50), L"cincuenta") << "a text only another language has";
    SetLastError(ERROR_SUCCESS);
    // Naming a language turns the fallback off: block 4 is not found as English, though the lookup
    // without a language below still reaches the Spanish one.
    EXPECT_EQ(FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW(4), 0x409), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_LANG_NOT_FOUND);
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(4), RT_STRING), nullptr);
    standin::unregister_string_tables(module);
}

TEST(StringResource, ABlockHandleOfAnotherModuleIsRefused)
{
    const HMODULE other = GetModuleHandleW(L"libplatform_win32.so");
    ASSERT_NE(other, nullptr);
    const HRSRC resource = FindResourceW(program, MAKEINTRESOURCEW(1), RT_STRING);
    SetLastError(ERROR_SUCCESS);
    // The handle is valid, but only together with the module it was found in.
    EXPECT_EQ(LoadResource(other, resource), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SizeofResource(other, resource), 0u);
    EXPECT_EQ(LoadResource(program, nullptr), nullptr);
}

TEST(StringResource, RegisteredTablesMergeAndLeaveTogether)
{
    const HMODULE module = GetModuleHandleW(L"libplatform_win32.so");
    ASSERT_NE(module, nullptr);
    const standin::StringTableEntry first[] = {{3, L"three"}, {40, L"forty"}};
    const standin::StringTableEntry second[] = {{3, L"THREE"}, {41, L"forty-one"}};
    standin::register_string_table(module, first, 2);
    standin::register_string_table(module, second, 2);
    // For an id in both tables the later registration wins, and ids found in only one of them are
    // kept.
    EXPECT_EQ(load_string(module, 3), L"THREE");
    EXPECT_EQ(load_string(module, 40), L"forty");
    EXPECT_EQ(load_string(module, 41), L"forty-one");
    // Ids 40 and 41 come from different registrations but share block 3, where 41 is entry 41 % 16
    // = 9.
    EXPECT_EQ(block_entries(module, 3).at(9), u"forty-one");

    standin::unregister_string_tables(module);
    EXPECT_EQ(load_string(module, 3), L"");

    // Ids and text lengths must each fit in 16 bits, so 65536 is the first value refused for
    // either.
    const standin::StringTableEntry too_large[] = {{65536, L"x"}};
    EXPECT_THROW(standin::register_string_table(module, too_large, 1), std::invalid_argument);
    const std::wstring too_long(65536, L'x');
    const standin::StringTableEntry long_text[] = {{1, too_long.c_str()}};
    EXPECT_THROW(standin::register_string_table(module, long_text, 1), std::invalid_argument);
    // A refused registration leaves nothing behind; id 1 would have created block 1.
    EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(1), RT_STRING), nullptr);
}

}  // namespace

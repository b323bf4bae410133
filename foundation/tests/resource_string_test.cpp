/*
 * Checks how String builds text from string-table resources: which entries load, what capacity
 * they get, how branding words are replaced and which language block is used. Most tests pass a
 * null module, for which the test program itself stands in, and compare through Text(). The last
 * test registers tables for a second module and answers the language question with a
 * FakeApplication, so it has to unhook the getter and the tables before it ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/host_seams.h"
#include "foundation/module_instance.h"
#include "foundation/tests/fake_application.h"
#include "foundation/wide_string.h"
#include "platform/win32/module.h"
#include "string_test_support.h"

using VSK::String;

namespace {


TEST(ResourceString, ThisModuleIsTheTestProgram)
{
    EXPECT_EQ(VSK::ModuleInstance(), GetModuleHandleW(nullptr));
}

TEST(ResourceString, LoadsEntriesOfEveryBlock)
{
    struct Case {
        UINT id;
        std::wstring expected;
    };
    // String tables come in blocks of 16 ids. 64015 ends one block (64000 to 64015), while 64016
    // and 64031 are the first and last of the next, so an index error of one shows at either edge.
    const Case cases[] = {
        {64015, L"fifteen"},
        {64016, L"sixteen"},
        {64031, L"thirty-one"},
        {64017, L""},
        {0, L""},
        {64106, L""},
        {64999, L""},
        {64108, L"smile \U0001F600!"},
    };
    for (const Case& c : cases) {
        for (HINSTANCE module : {static_cast<HINSTANCE>(nullptr), VSK::ModuleInstance()})
            EXPECT_EQ(Text(String::ConstructFromResource(module, c.id, false)), c.expected) << c.id;
    }
    // An empty result uses the very text pointer of a default String, so pointers are compared
    // here and not characters.
    EXPECT_EQ(String::ConstructFromResource(nullptr, 64017, true).CStr(), String().CStr());
}

TEST(ResourceString, CapacityIsEightOrTheLengthAndTerminator)
{
    // Lengths up to 7 fit the minimum of 8. Entry 64105 gets 9, which is 8 characters and the
    // terminator.
    EXPECT_EQ(String::ConstructFromResource(nullptr, 64103, false).Capacity(), 8u);
    EXPECT_EQ(String::ConstructFromResource(nullptr, 64104, false).Capacity(), 8u);
    EXPECT_EQ(String::ConstructFromResource(nullptr, 64105, false).Capacity(), 9u);
}

TEST(ResourceString, BrandingReplacesThePlaceholderWords)
{
    struct Case {
        UINT id;
        std::wstring substituted;
        std::wstring plain;
    };
    // Entry 64100 needs the longer placeholder matched before the shorter one that begins it, or
    // DESKTOP would be left over. Entry 64109 shows that case matters and that two placeholders
    // may touch.
    const Case cases[] = {
        {64100, L"Kymora Kymora", L"KYMORADESKTOP KYMORA"},
        {64101, L"Vaskerin and Vaskerin", L"OEM and OEM"},
        {64102, L"Tessabox by Vaskerin for Kymora", L"TESSABOX by OEM for KYMORA"},
        {64109, L"kymora VaskerinVaskerin", L"kymora OEMOEM"},
        {0, L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(String::ConstructFromResource(nullptr, c.id, true)), c.substituted);
        EXPECT_EQ(Text(String::ConstructFromResource(nullptr, c.id, false)), c.plain);
    }
}

TEST(ResourceString, LoadResourceReplacesTheText)
{
    String text(L"before");
    // This copy was taken before the load and must still read the same after it.
    const String kept = text;
    text.LoadResource(nullptr, 64101, true);
    EXPECT_EQ(Text(text), L"Vaskerin and Vaskerin");
    text.LoadResource(nullptr, 64017, true);
    EXPECT_EQ(text.CStr(), String().CStr());
    EXPECT_EQ(Text(kept), L"before");
}

FakeApplication* host = nullptr;

IUnknown* Host() { return host; }

TEST(ResourceString, AHostLanguageTakesItsOwnBlockElseTheModulesOwn)
{
    const HMODULE module = GetModuleHandleW(L"libplatform_win32.so");
    ASSERT_NE(module, nullptr);
    // Entry 1 lies in the block of ids 0 to 15 and entry 17 in that of 16 to 31. Spanish registers
    // only the first, so the fallback is decided by block and not by entry.
    const standin::StringTableEntry english[] = {{1, L"one"}, {17, L"seventeen"}};
    const standin::StringTableEntry spanish[] = {{1, L"uno"}};
    standin::register_string_table(module, english, 2);
    standin::register_string_table(module, spanish, 1, 0x0C0A);
    FakeApplication application;
    host = &application;
    VSK::HostSeams::SetApplicationObjectGetter(Host);

    application.language = 0x0C0A;
    EXPECT_EQ(Text(String::ConstructFromResource(module, 1, false)), L"uno");
    EXPECT_EQ(Text(String::ConstructFromResource(module, 2, false)), L"")
        << "the Spanish block, where entry 2 is empty";
    EXPECT_EQ(Text(String::ConstructFromResource(module, 17, false)), L"seventeen")
        << "a block only English has";
    application.language = 0x0409;
    EXPECT_EQ(Text(String::ConstructFromResource(module, 1, false)), L"one");

    VSK::HostSeams::SetApplicationObjectGetter(nullptr);
    host = nullptr;
    standin::unregister_string_tables(module);
}

} // namespace

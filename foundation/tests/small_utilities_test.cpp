/*
 * Tests for several small helpers that share no state: Windows version rules, narrow text in wide
 * streams, GUID equality, the presence value's byte layout, the pre-release text and numbers in
 * window texts. Most feed a helper fixed input and compare its result. The cached system query and
 * the window test work on the running platform instead.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "foundation/guid_equality.h"
#include "foundation/marker_nan.h"
#include "foundation/narrow_text_insert.h"
#include "foundation/pre_release_version.h"
#include "foundation/presence_value.h"
#include "foundation/system_version.h"
#include "foundation/window_text.h"
#include "platform/win32/tests/plain_window.h"
#include "platform/win32/window.h"

namespace {

TEST(SystemVersionTest, TheVersionRules)
{
    // Version 5.1 passes the XP rule and 5.2 does not, though it is higher; from 6.0 on both rules
    // hold. The last row has a high enough version but is not on the NT platform, so it fails
    // both.
    const struct {
        DWORD platform, major, minor;
        bool xp, vista;
    } cases[] = {
        {VER_PLATFORM_WIN32_NT, 5, 0, false, false}, {VER_PLATFORM_WIN32_NT, 5, 1, true, false},
        {VER_PLATFORM_WIN32_NT, 5, 2, false, false}, {VER_PLATFORM_WIN32_NT, 6, 0, true, true},
        {VER_PLATFORM_WIN32_NT, 6, 3, true, true},   {VER_PLATFORM_WIN32_NT, 10, 0, true, true},
        {1, 6, 0, false, false},
    };
    for (const auto& c : cases) {
        OSVERSIONINFOEXW version{};
        version.dwPlatformId = c.platform;
        version.dwMajorVersion = c.major;
        version.dwMinorVersion = c.minor;
        EXPECT_EQ(VSK::IsWindowsXPOrLater(version), c.xp) << c.major << "." << c.minor;
        EXPECT_EQ(VSK::IsWindowsVistaOrLater(version), c.vista) << c.major << "." << c.minor;
    }
}

TEST(SystemVersionTest, TheSystemIsModernAndAskedOnce)
{
    const VSK::SystemInfoCache& cache = VSK::GetSystemInfoCached();
    // The same address twice means that the second call returned the cached object.
    EXPECT_EQ(&cache, &VSK::GetSystemInfoCached());
    // The mask for a granularity of 64 KiB: 0x10000 - 1 is 0xFFFF, and its complement is
    // 0xFFFF0000.
    EXPECT_EQ(cache.granularityMask, 0xFFFF0000u);
    EXPECT_TRUE(VSK::IsWindowsXPOrLater());
    EXPECT_TRUE(VSK::IsWindowsVistaOrLater());
    EXPECT_TRUE(VSK::IsWindows8Point1OrGreater());
}

TEST(NarrowTextTest, ConvertsFromTheAnsiCodePage)
{
    using VSK::operator<<;
    std::wostringstream stream;
    // The using declaration above is needed because argument-dependent lookup does not search VSK
    // for a standard stream and a char pointer. Byte 0x80 becomes the euro sign, so bytes are
    // converted through the code page and not just widened. A null pointer inserts nothing and
    // leaves the stream usable.
    stream << "caf\xE9 \x80" << static_cast<const char*>(nullptr) << "!";
    EXPECT_EQ(stream.str(), L"caf\u00E9 \u20AC!");
}

TEST(GuidTest, EqualWhenAllWordsAre)
{
    const GUID a = {0x818DA440, 0x8037, 0x11D3, {0x80, 0xBC, 0x00, 0x50, 0x04, 0xAD, 0x3C, 0x53}};
    GUID b = a;
    EXPECT_TRUE(Tavrin::IsEqualGuid(a, b));
    // Only the last byte differs, so a comparison that stops early would miss it.
    b.Data4[7] = 0x54;
    EXPECT_FALSE(Tavrin::IsEqualGuid(a, b));
}

TEST(PresenceValueTest, TwelveBytes)
{
    const unsigned char present[12] = {};
    // Eight zero bytes, then four of 0xFF, which read as a 32-bit integer are -1.
    const unsigned char absent[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    const VSK::PresenceValue yes = VSK::MakePresenceValue(true);
    const VSK::PresenceValue no = VSK::MakePresenceValue(false);
    EXPECT_EQ(std::memcmp(&yes, present, 12), 0);
    EXPECT_EQ(std::memcmp(&no, absent, 12), 0);
}

TEST(PreReleaseVersionTest, OnlyPreReleasesThatSayWhatTheyAre)
{
    // A text comes out only if the low word is below 0x400, the version names a pre-release kind
    // or Final, and dev does not occur in it. For 0x00010400 the low word is 0x400, so it is a
    // release. N/A stands in for a missing description, but a version text that contains it is
    // rejected.
    const struct {
        DWORD fileVersionLS;
        std::optional<std::wstring> version;
        std::optional<std::wstring> description;
        const wchar_t* expected;
    } cases[] = {
        {0x00000005, L"2.1.0.5 Beta", L"Tavrin", L"Tavrin 2.1.0.5 Beta"},
        {0x00000005, L"2.1.0.5 alpha", std::nullopt, L"N/A 2.1.0.5 alpha"},
        {0x00000005, L"2.1.0.5 Final", L"Tavrin", L"Tavrin 2.1.0.5 Final"},
        {0x000003FF, L"2.1 Beta", L"Tavrin", L"Tavrin 2.1 Beta"},
        {0x00000400, L"2.1 Beta", L"Tavrin", L""},           // a release build
        {0x00010400, L"2.1 Beta", L"Tavrin", L""},           // only the low word counts
        {0x00000005, L"2.1.0.5 dev", L"Tavrin", L""},
        {0x00000005, L"2.1.0.5 Final dev", L"Tavrin", L""},
        {0x00000005, L"2.1.0.5", L"Tavrin", L""},
        {0x00000005, L"N/A Beta", L"Tavrin", L""},
        {0x00000005, std::nullopt, L"Tavrin", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VSK::PreReleaseVersionText(c.fileVersionLS, c.version, c.description),
                  c.expected)
            << c.version.value_or(L"(none)");
}

TEST(WindowTextTest, ReadsAndWritesNumbers)
{
    const HWND window = test_support::plain_window(L"old");
    EXPECT_EQ(VSK::GetWindowTextString(window), L"old");
    // The two NaN markers act differently: this one leaves the old text, NoValueNaN below clears
    // it. NaN is unequal even to itself, so == can't tell them apart.
    Tavrin::SetWindowTextDouble(window, Tavrin::InvalidNaN);
    EXPECT_EQ(VSK::GetWindowTextString(window), L"old");
    Tavrin::SetWindowTextDouble(window, 12.5);
    EXPECT_EQ(VSK::GetWindowTextString(window), L"12.5");
    Tavrin::SetWindowTextDouble(window, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(VSK::GetWindowTextString(window), L"-inf");
    Tavrin::SetWindowTextDouble(window, Tavrin::NoValueNaN);
    EXPECT_EQ(VSK::GetWindowTextString(window), L"");
    DestroyWindow(window);
    // A destroyed window gives an empty text and no failure.
    EXPECT_EQ(VSK::GetWindowTextString(window), L"");
}

} // namespace

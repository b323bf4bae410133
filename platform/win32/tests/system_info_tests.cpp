/*
 * Checks the fixed system that the version and system information calls describe, a 10.0
 * workstation. The first test reads the values directly; the others ask VerifyVersionInfoW to
 * compare a requested version with them, under conditions packed into a mask.
 */
#include <gtest/gtest.h>

#include "platform/win32/last_error.h"
#include "platform/win32/system_info.h"

namespace {

TEST(SystemInfoTest, AnswersOneModernSystem)
{
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    // The extended structure begins with the plain one, so the cast is valid, and the size set
    // above tells the call that the product type is wanted too.
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)));
    EXPECT_EQ(info.dwMajorVersion, 10u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(info.wProductType, VER_NT_WORKSTATION);

    OSVERSIONINFOW wrong{};
    // Twelve bytes match neither structure, so the call must refuse.
    wrong.dwOSVersionInfoSize = 12;
    EXPECT_FALSE(GetVersionExW(&wrong));

    SYSTEM_INFO system;
    GetSystemInfo(&system);
    EXPECT_EQ(system.dwPageSize, 4096u);
    EXPECT_EQ(system.dwAllocationGranularity, 65536u);
}

// Major, minor and service pack compare as one version number, so 10.0 is at least 6.3.
TEST(SystemInfoTest, VerifiesVersionsAsOneNumber)
{
    const struct {
        DWORD major;
        DWORD minor;
        BYTE condition;
        bool expected;
    } cases[] = {
        {6, 3, VER_GREATER_EQUAL, true}, {10, 0, VER_GREATER_EQUAL, true},
        {10, 1, VER_GREATER_EQUAL, false}, {11, 0, VER_GREATER_EQUAL, false},
        {10, 0, VER_EQUAL, true},        {6, 1, VER_LESS, false},
        {10, 0, VER_GREATER, false},      {6, 3, VER_GREATER, true},
    };
    for (const auto& c : cases) {
        OSVERSIONINFOEXW info{};
        info.dwOSVersionInfoSize = sizeof(info);
        info.dwMajorVersion = c.major;
        info.dwMinorVersion = c.minor;
        // Each call returns the mask with one more condition added, so the result has to be passed
        // on to the next call.
        ULONGLONG mask = VerSetConditionMask(0, VER_MAJORVERSION, c.condition);
        mask = VerSetConditionMask(mask, VER_MINORVERSION, c.condition);
        mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, c.condition);
        SetLastError(0);
        const BOOL result = VerifyVersionInfoW(
            &info, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, mask);
        EXPECT_EQ(result != FALSE, c.expected) << c.major << "." << c.minor;
        EXPECT_EQ(GetLastError(), c.expected ? 0u : ERROR_OLD_WIN_VERSION);
    }
}

TEST(SystemInfoTest, OtherFieldsCompareOnTheirOwn)
{
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    info.dwPlatformId = VER_PLATFORM_WIN32_NT;
    info.dwBuildNumber = 20000;
    EXPECT_TRUE(VerifyVersionInfoW(&info, VER_PLATFORMID,
                                   VerSetConditionMask(0, VER_PLATFORMID, VER_EQUAL)));
    // The refusal shows that the reported build number is below 20000.
    EXPECT_FALSE(VerifyVersionInfoW(&info, VER_BUILDNUMBER,
                                    VerSetConditionMask(0, VER_BUILDNUMBER, VER_GREATER_EQUAL)));
}

}  // namespace

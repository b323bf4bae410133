/*
 * Registers version information for the running program and reads it back through the version
 * calls. The fixture registers it under the null module before each test and takes it away
 * afterwards. A reader first asks for the size, then fetches the block, then queries values in it
 * by path; the pointers it gets are read while the block is still alive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/last_error.h"
#include "platform/win32/module.h"
#include "platform/win32/version_info.h"

namespace {

std::wstring ProgramPath()
{
    std::wstring path(4096, L'\0');
    // The returned length cuts the buffer down to the path; a failure returns 0 and so gives an
    // empty string.
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

class VersionInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin::VersionInfo info;
        // Each number packs two parts of 16 bits, so this pair stands for 2.3.4.5.
        info.file_version_ms = 0x00020003;
        info.file_version_ls = 0x00040005;
        info.product_version_ms = 0x00020000;
        info.product_version_ls = 0x00000001;
        info.strings = {{L"FileVersion", L"2.3.4.5 beta"}, {L"FileDescription", L"Pressure"}};
        standin::register_version_info(nullptr, info);
    }
    void TearDown() override { standin::unregister_version_info(nullptr); }

    std::vector<BYTE> ReadBlock(const std::wstring& file)
    {
        // Starts at 7 so that the zero expected below must have been written by the call.
        DWORD handle = 7;
        const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
        EXPECT_EQ(handle, 0u);
        std::vector<BYTE> block(size);
        // A file without version information gives an empty block, which callers have to check
        // for.
        if (size != 0) {
            EXPECT_TRUE(GetFileVersionInfoW(file.c_str(), 0, size, block.data()));
        }
        return block;
    }
};

TEST_F(VersionInfoTest, TheBlockIsFoundByPathOrFileNameAndAnswersItsValues)
{
    const std::wstring path = ProgramPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(ReadBlock(std::filesystem::path(path).filename().wstring()), ReadBlock(path));
    std::vector<BYTE> block = ReadBlock(path);
    ASSERT_FALSE(block.empty());

    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00020003u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00040005u);
    EXPECT_EQ(fixed->dwProductVersionLS, 1u);

    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length));
    // The low word is the language, 0x0409, and the high word the code page, 0x04B0. The string
    // paths below write the language first, as 040904B0.
    EXPECT_EQ(*static_cast<const DWORD*>(value), 0x04B00409u);

    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040904B0\\FileDescription",
                               &value, &length));
    EXPECT_STREQ(static_cast<const wchar_t*>(value), L"Pressure");
    // The length counts characters with the terminator: eight for "Pressure" and one more.
    EXPECT_EQ(length, 9u);
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040904B0\\FileVersion", &value,
                               &length));
    EXPECT_STREQ(static_cast<const wchar_t*>(value), L"2.3.4.5 beta");
}

TEST_F(VersionInfoTest, WhatIsNotThereFails)
{
    const std::wstring path = ProgramPath();
    std::vector<BYTE> block = ReadBlock(path);
    void* value = nullptr;
    UINT length = 0;
    // The names fail in different ways: an absent string, a language that was not registered, a
    // path with no string name, and an unknown root.
    for (const wchar_t* name : {L"\\StringFileInfo\\040904B0\\ProductName",
                                L"\\StringFileInfo\\040704B0\\FileVersion",
                                L"\\StringFileInfo\\040904B0\\", L"\\Other"})
        EXPECT_FALSE(VerQueryValueW(block.data(), name, &value, &length)) << name;

    // One byte less than the block needs is enough for a refusal.
    std::vector<BYTE> small(block.size() - 1);
    SetLastError(0);
    EXPECT_FALSE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(small.size()),
                                     small.data()));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    SetLastError(0);
    EXPECT_EQ(GetFileVersionInfoSizeW(L"/nowhere/module.so", nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
    standin::unregister_version_info(nullptr);
    // The same path gave a block above, so the 0 comes from the registration being gone.
    EXPECT_EQ(GetFileVersionInfoSizeW(path.c_str(), nullptr), 0u);
}

}  // namespace

/*
 * Checks temporary paths, temporary file names, full paths and single-entry searches by calling
 * the Win32 functions on a POSIX file system with forward slashes. Results are compared as exact
 * text, return values and last-error codes, and files in a ScratchFolder show what was created or
 * left alone. TMPDIR and the current folder belong to the whole process, so tests that change them
 * put them back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/win32/files.h"
#include "platform/win32/find_file.h"
#include "platform/win32/full_path.h"
#include "platform/win32/temp_files.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using win32_test::ScratchFolder;

// Sets an environment variable for one test.
class EnvironmentValue {
public:
    // The old value is copied before the change, because setenv and unsetenv may invalidate the
    // text that getenv points to. A null value removes the variable, which differs from setting it
    // to an empty string.
    EnvironmentValue(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvironmentValue()
    {
        // An empty old_ means the variable did not exist, so it is removed again rather than left
        // set to an empty text.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

std::wstring temp_path()
{
    wchar_t buffer[MAX_PATH] = {};
    // On success the length leaves out the terminator, so the string ends with the path's last
    // character. The path must fit MAX_PATH units.
    const DWORD length = GetTempPathW(MAX_PATH, buffer);
    return std::wstring(buffer, length);
}

TEST(TempPathTest, NamesTheAbsoluteTmpdirOrTmp)
{
    // An unset, empty or relative TMPDIR falls back to /tmp/, and so does one with the byte FF,
    // which cannot occur in UTF-8. One slash ends the result whether or not the variable had it.
    const struct {
        const char* tmpdir;
        std::wstring expected;
    } cases[] = {
        {"/var/scratch", L"/var/scratch/"},
        {"/var/scratch/", L"/var/scratch/"},
        {nullptr, L"/tmp/"},
        {"", L"/tmp/"},
        {"relative/dir", L"/tmp/"},
        {"/bad\xFF", L"/tmp/"},
    };
    for (const auto& c : cases) {
        const EnvironmentValue tmpdir("TMPDIR", c.tmpdir);
        EXPECT_EQ(temp_path(), c.expected) << (c.tmpdir ? c.tmpdir : "(unset)");
    }
}

TEST(TempPathTest, ASmallBufferGetsTheSizeNeededAndStaysUntouched)
{
    const EnvironmentValue tmpdir("TMPDIR", "/var/scratch");
    wchar_t buffer[13] = L"untouched";
    EXPECT_EQ(GetTempPathW(13, buffer), 14u);  // 13 units and the terminator
    EXPECT_STREQ(buffer, L"untouched");
    EXPECT_EQ(GetTempPathW(0, nullptr), 14u);
}

TEST(TempFileNameTest, CreatesAPrivateFileWithAFreeNumber)
{
    ScratchFolder folder;
    const std::wstring base = folder.path().wstring();
    wchar_t first[MAX_PATH];
    wchar_t second[MAX_PATH];
    // Number 0 asks for a free number and creates the file at once, so the second call finds the
    // first name taken and must choose another.
    const UINT a = GetTempFileNameW(base.c_str(), L"VSKX", 0, first);
    const UINT b = GetTempFileNameW(base.c_str(), L"VSKX", 0, second);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);

    wchar_t expected[MAX_PATH];
    // Three characters of the prefix are used, so VSKX gives VSK, followed by the returned number
    // in unpadded upper-case hexadecimal.
    std::swprintf(expected, MAX_PATH, L"%ls/VSK%X.TMP", base.c_str(), a);
    EXPECT_STREQ(first, expected);
    struct stat status {};
    ASSERT_EQ(stat(fs::path(first).c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_size, 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(TempFileNameTest, AGivenNumberOnlyMakesTheName)
{
    ScratchFolder folder;
    const std::wstring base = folder.path().wstring() + L"/";
    wchar_t name[MAX_PATH];
    // The whole number is returned, but the name takes its low 16 bits: 0x51A2B gives 1A2B. The
    // base already ends in a slash and gets no second one.
    EXPECT_EQ(GetTempFileNameW(base.c_str(), L"ab", 0x51A2B, name), 0x51A2Bu);
    EXPECT_EQ(std::wstring(name), base + L"ab1A2B.TMP");
    EXPECT_FALSE(fs::exists(fs::path(name)));
}

TEST(TempFileNameTest, RefusesLongAndMissingFolders)
{
    wchar_t name[MAX_PATH];
    // With its leading slash the folder is MAX_PATH - 13 units long, one over the limit of
    // MAX_PATH - 14. It does not exist either, so the overflow code shows that the length is
    // checked first.
    const std::wstring long_folder = L"/" + std::wstring(MAX_PATH - 14, L'x');
    EXPECT_EQ(GetTempFileNameW(long_folder.c_str(), L"VSK", 0, name), 0u);
    EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(GetTempFileNameW(L"/no/such/folder", L"VSK", 0, name), 0u);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(FullPathTest, ResolvesByTextAgainstTheCurrentFolder)
{
    ScratchFolder folder;
    const fs::path previous = fs::current_path();
    fs::current_path(folder.path());
    const std::wstring here = folder.path().wstring();
    const struct {
        std::wstring name;
        std::wstring expected;
        std::wstring file_part;
    } cases[] = {
        {L"data.vsk", here + L"/data.vsk", L"data.vsk"},
        {L"./a/../b//c.txt", here + L"/b/c.txt", L"c.txt"},
        {L"/x/y/../../../z", L"/z", L"z"},
        {L"/x/./y/", L"/x/y/", L""},
        {L"/", L"/", L""},
    };
    for (const auto& c : cases) {
        wchar_t buffer[MAX_PATH];
        wchar_t* file_part = nullptr;
        const DWORD length = GetFullPathNameW(c.name.c_str(), MAX_PATH, buffer, &file_part);
        EXPECT_EQ(std::wstring(buffer, length), c.expected) << c.name;
        // A path that ends in a slash has no file part; a null pointer counts as empty text here.
        EXPECT_EQ(file_part ? std::wstring(file_part) : L"", c.file_part) << c.name;
    }
    fs::current_path(previous);
}

TEST(FullPathTest, TooSmallBuffersAndBadNames)
{
    wchar_t buffer[4] = L"old";
    EXPECT_EQ(GetFullPathNameW(L"/abcd", 5, buffer, nullptr), 6u);
    EXPECT_STREQ(buffer, L"old");
    EXPECT_EQ(GetFullPathNameW(L"", 4, buffer, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    EXPECT_EQ(GetFullPathNameW(nullptr, 4, buffer, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(FindFileTest, DescribesOneEntry)
{
    ScratchFolder folder;
    std::ofstream(folder.path() / "Data.bin") << "12345";
    fs::create_directory(folder.path() / "Sub");

    WIN32_FIND_DATAW data{};
    HANDLE search = FindFirstFileW(folder.name("Data.bin").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, L"Data.bin");
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
    EXPECT_TRUE(FindClose(search));
    EXPECT_FALSE(FindClose(search));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    search = FindFirstFileW(folder.name("Sub").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(CloseHandle(search));  // a find handle closes with FindClose only
    EXPECT_TRUE(FindClose(search));

    // A missing last part and a missing folder give different codes. Wildcards are refused, and a
    // trailing slash finds nothing although Sub exists.
    const struct {
        std::string entry;
        DWORD error;
    } failures[] = {
        {"data.bin", ERROR_FILE_NOT_FOUND},  // names are case-sensitive here
        {"missing/x", ERROR_PATH_NOT_FOUND},
        {"*.bin", ERROR_NOT_SUPPORTED},
        {"Sub/", ERROR_FILE_NOT_FOUND},
    };
    for (const auto& f : failures) {
        EXPECT_EQ(FindFirstFileW(folder.name(f.entry).c_str(), &data), INVALID_HANDLE_VALUE)
            << f.entry;
        EXPECT_EQ(GetLastError(), f.error) << f.entry;
    }
}

}  // namespace

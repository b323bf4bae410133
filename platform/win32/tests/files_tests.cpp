/*
 * Checks the Win32 file calls on handles: opening, sharing, reading, writing, seeking, locking,
 * deleting and closing. The tests open files through create(), act on the handle, then look at the
 * same file through the standard library, which shows what reached the disk independently of the
 * handle. Failures are checked by last-error code as well as by return value. FilesTest gives each
 * test its own scratch folder and lifts the preset disk limit afterwards, since that limit
 * outlives a single handle.
 */
#include "platform/win32/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/win32/find_file.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using win32_test::ScratchFolder;

// The temporary stream closes at the end of the statement, so the text is in the file before the
// next call. An existing file is replaced.
void write_text(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// Opens the file without CreateFileW, so share modes do not stand in the way and a file still held
// by an exclusive handle can be read. A file that cannot be opened reads as empty text.
std::string read_text(const fs::path& path)
{
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Share 0 makes the handle exclusive unless a test says otherwise. Failure comes back as
// INVALID_HANDLE_VALUE, not null, so that is what callers must compare with.
HANDLE create(const std::wstring& name, DWORD disposition, DWORD share = 0, DWORD flags = 0,
              DWORD access = GENERIC_READ | GENERIC_WRITE)
{
    return CreateFileW(name.c_str(), access, share, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

LARGE_INTEGER at(LONGLONG value)
{
    LARGE_INTEGER position;
    position.QuadPart = value;
    return position;
}

class FilesTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends the test early, so a disk limit cannot leak into the next
    // test.
    void TearDown() override { standin::preset_free_disk_space(std::nullopt); }

    ScratchFolder folder;
};

TEST_F(FilesTest, WritesReadsSeeksAndCutsAFile)
{
    const HANDLE file = create(folder.name("data"), CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(file, "hello world", 11, &done, nullptr));
    EXPECT_EQ(done, 11u);

    LARGE_INTEGER position{};
    // The write left the pointer at 11, so without this move the read would start at the end. From
    // 6 there are five bytes left, and the read returns those although 16 were asked for.
    ASSERT_TRUE(SetFilePointerEx(file, at(6), &position, FILE_BEGIN));
    EXPECT_EQ(position.QuadPart, 6);
    char text[16] = {};
    ASSERT_TRUE(ReadFile(file, text, sizeof text, &done, nullptr));
    EXPECT_EQ(std::string(text, done), "world");
    ASSERT_TRUE(ReadFile(file, text, sizeof text, &done, nullptr));
    EXPECT_EQ(done, 0u);  // at the end: success, nothing read
    // The file has 11 bytes, so six back from the end is 5, just after "hello".
    ASSERT_TRUE(SetFilePointerEx(file, at(-6), &position, FILE_END));
    EXPECT_EQ(position.QuadPart, 5);

    // The cut falls at the file pointer, so it depends on the seek before it: bytes 5 to 10 go.
    ASSERT_TRUE(SetEndOfFile(file));
    ASSERT_TRUE(FlushFileBuffers(file));
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(size.QuadPart, 5);
    EXPECT_EQ(read_text(folder.path() / "data"), "hello");

    // FILETIME counts 100 ns from 1601; the file was written just now.
    FILETIME modified{};
    ASSERT_TRUE(GetFileTime(file, nullptr, nullptr, &modified));
    // The high half is widened to 64 bits before the shift; shifting a 32-bit value by 32 would be
    // undefined.
    const auto ticks = (ULONGLONG{modified.dwHighDateTime} << 32) | modified.dwLowDateTime;
    // Ten million ticks make a second, and 11644473600 seconds lie between the start of 1601 and
    // that of 1970, where Unix time begins.
    const auto unix_seconds = static_cast<long long>(ticks / 10000000) - 11644473600LL;
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // A minute's tolerance leaves room for a slow run and for coarse file times.
    EXPECT_NEAR(static_cast<double>(unix_seconds), static_cast<double>(now), 60.0);
    EXPECT_TRUE(CloseHandle(file));
}

// The second opener must fail before it can empty the first one's file.
TEST_F(FilesTest, ASecondOpenerIsRefusedAndEmptiesNothing)
{
    const std::wstring name = folder.name("held");
    const HANDLE first = create(name, CREATE_ALWAYS);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(first, "kept", 4, &done, nullptr));

    // The last opener shares everything and asks for reading alone, yet must be refused too,
    // because the first handle shares nothing. Both sides have to agree.
    const struct {
        DWORD disposition;
        DWORD share;
        DWORD access;
    } openers[] = {
        {CREATE_ALWAYS, 0, GENERIC_READ | GENERIC_WRITE},
        {OPEN_EXISTING, 0, GENERIC_READ},
        {OPEN_EXISTING, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_READ},
    };
    for (const auto& opener : openers) {
        // Cleared so that a code left by the previous round cannot pass for this one's.
        SetLastError(0);
        EXPECT_EQ(create(name, opener.disposition, opener.share, 0, opener.access),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    }
    EXPECT_EQ(read_text(folder.path() / "held"), "kept");

    ASSERT_TRUE(CloseHandle(first));
    // Closing the first handle gives up its claim on the file, so even an exclusive opener gets
    // in.
    const HANDLE again = create(name, OPEN_EXISTING, 0, 0, GENERIC_READ);
    ASSERT_NE(again, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(again));
}

TEST_F(FilesTest, SharedOpenersCoexist)
{
    write_text(folder.path() / "shared", "x");
    // Both handles read and both share reading, so each one's access is covered by the other's
    // share mode.
    const HANDLE a = create(folder.name("shared"), OPEN_EXISTING, FILE_SHARE_READ, 0, GENERIC_READ);
    const HANDLE b = create(folder.name("shared"), OPEN_EXISTING, FILE_SHARE_READ, 0, GENERIC_READ);
    EXPECT_NE(a, INVALID_HANDLE_VALUE);
    EXPECT_NE(b, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(a));
    EXPECT_TRUE(CloseHandle(b));
}

TEST_F(FilesTest, DispositionsAndMissingNames)
{
    write_text(folder.path() / "existing", "old");
    const HANDLE emptied = create(folder.name("existing"), CREATE_ALWAYS);
    ASSERT_NE(emptied, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(emptied));
    EXPECT_EQ(read_text(folder.path() / "existing"), "");

    fs::create_directory(folder.path() / "folder");
    // A missing file and a missing folder above it are told apart, even for CREATE_ALWAYS, which
    // makes files but not folders. A folder cannot be opened as a file, and OPEN_ALWAYS is refused
    // although the file exists.
    const struct {
        std::string entry;
        DWORD disposition;
        DWORD error;
    } cases[] = {
        {"existing", CREATE_NEW, ERROR_FILE_EXISTS},
        {"missing", OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {"no-folder/file", OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {"no-folder/file", CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
        {"folder", OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {"existing", OPEN_ALWAYS, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(create(folder.name(c.entry), c.disposition, 0, 0, GENERIC_READ),
                  INVALID_HANDLE_VALUE)
            << c.entry;
        EXPECT_EQ(GetLastError(), c.error) << c.entry;
    }
    const HANDLE made = create(folder.name("new"), CREATE_NEW);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(made));
    EXPECT_TRUE(fs::exists(folder.path() / "new"));
}

TEST_F(FilesTest, AFifoIsRefusedWithoutWaitingForAWriter)
{
    // A plain POSIX open of a FIFO for reading blocks until some process opens it for writing.
    // None does here, so a blocking open would hang the test instead of failing it.
    ASSERT_EQ(mkfifo((folder.path() / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(create(folder.name("fifo"), OPEN_EXISTING, 0, 0, GENERIC_READ), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(FilesTest, NamesAreUtf8AndUnitsThatAreNoCharacterAreRefused)
{
    const std::wstring name = folder.path().wstring() + L"/caf\u00E9 \U0001F600";
    const HANDLE file = create(name, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_TRUE(fs::exists(folder.path() / "caf\xC3\xA9 \xF0\x9F\x98\x80"));

    // D800 is half of a surrogate pair and has no UTF-8 form, so no file name can be made from it.
    const std::wstring surrogate = folder.path().wstring() + L"/a" + wchar_t(0xD800);
    EXPECT_EQ(create(surrogate, CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    EXPECT_EQ(CreateFileW(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // An empty name counts as a path that is not found, unlike a null one, which is an invalid
    // parameter.
    EXPECT_EQ(create(L"", OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FilesTest, DeleteOnCloseRemovesOnlyItsOwnFile)
{
    const std::wstring name = folder.name("scratch");
    HANDLE file = create(name, CREATE_ALWAYS, 0, FILE_FLAG_DELETE_ON_CLOSE);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(fs::exists(folder.path() / "scratch"));
    ASSERT_TRUE(CloseHandle(file));
    EXPECT_FALSE(fs::exists(folder.path() / "scratch"));

    // The scratch file was moved away and another took its name: both stay.
    file = create(name, CREATE_ALWAYS, 0, FILE_FLAG_DELETE_ON_CLOSE);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The rename takes the open file along, and write_text then makes a different file under the
    // old name. Closing by name alone would delete that one, so the name must first be matched
    // with the file that was opened.
    fs::rename(folder.path() / "scratch", folder.path() / "moved");
    write_text(folder.path() / "scratch", "someone else's");
    ASSERT_TRUE(CloseHandle(file));
    EXPECT_EQ(read_text(folder.path() / "scratch"), "someone else's");
    EXPECT_TRUE(fs::exists(folder.path() / "moved"));
}

TEST_F(FilesTest, DeleteFileReportsWhatIsMissing)
{
    write_text(folder.path() / "doomed", "x");
    EXPECT_TRUE(DeleteFileW(folder.name("doomed").c_str()));
    EXPECT_FALSE(fs::exists(folder.path() / "doomed"));
    EXPECT_FALSE(DeleteFileW(folder.name("doomed").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(DeleteFileW(folder.name("none/doomed").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FilesTest, HandlesAreCheckedAndNeverReused)
{
    const HANDLE file = create(folder.name("h"), CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(CloseHandle(file));
    // Opened straight after the close, when a recycled handle value would be most likely. A stale
    // handle must fail rather than reach the new file.
    const HANDLE next = create(folder.name("h"), CREATE_ALWAYS);
    EXPECT_NE(next, file);

    char byte = 0;
    // Starts at 7 so that the 0 expected below proves that ReadFile sets the count even when it
    // fails.
    DWORD done = 7;
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(ReadFile(file, &byte, 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(done, 0u);
    EXPECT_FALSE(FindClose(next));  // not a find handle: still open afterwards
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(CloseHandle(next));
}

TEST_F(FilesTest, AccessIsWhatTheHandleWasOpenedFor)
{
    write_text(folder.path() / "ro", "abc");
    const HANDLE file = create(folder.name("ro"), OPEN_EXISTING, 0, 0, GENERIC_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    EXPECT_FALSE(WriteFile(file, "x", 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(SetEndOfFile(file));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Seeking needs no write access, so this fails for its target before the start of the file and
    // not for the handle's rights.
    EXPECT_FALSE(SetFilePointerEx(file, at(-1), nullptr, FILE_BEGIN));
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(read_text(folder.path() / "ro"), "abc");
}

// A write that runs out of space is cut short, then fails; what reached the file is reported.
TEST_F(FilesTest, AFullDiskFailsTheWriteWithWhatWasWritten)
{
    const HANDLE file = create(folder.name("full"), CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Set after the file is open, so the limit meets the write alone: of ten bytes the first four
    // fit.
    standin::preset_free_disk_space(4);
    DWORD done = 99;
    EXPECT_FALSE(WriteFile(file, "0123456789", 10, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_EQ(done, 4u);
    standin::preset_free_disk_space(std::nullopt);
    // The pointer moved by the four bytes that were stored. Writing on from "456789" therefore
    // completes the ten digits without a gap or an overlap.
    EXPECT_TRUE(WriteFile(file, "456789", 6, &done, nullptr));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(read_text(folder.path() / "full"), "0123456789");
}

TEST_F(FilesTest, ByteRangeLocksExcludeOtherHandles)
{
    write_text(folder.path() / "locked", "0123456789");
    // Both handles must share reading and writing, or the second open would already fail and no
    // lock would be tested.
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    const HANDLE a = create(folder.name("locked"), OPEN_EXISTING, share);
    const HANDLE b = create(folder.name("locked"), OPEN_EXISTING, share);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    ASSERT_NE(b, INVALID_HANDLE_VALUE);

    // Offset and length each come as a low and a high half, in that order.
    ASSERT_TRUE(LockFile(a, 2, 0, 4, 0));  // bytes 2..5
    EXPECT_FALSE(LockFile(b, 5, 0, 1, 0));
    EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
    EXPECT_FALSE(LockFile(a, 0, 0, 3, 0));  // the same handle may not lock a byte twice
    EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
    // The length is 2^64 - 6, so from offset 6 the last byte is 2^64 - 1. Offset plus length wraps
    // to 0, so an end computed that way would be wrong.
    EXPECT_TRUE(LockFile(b, 6, 0, 0xFFFFFFFA, 0xFFFFFFFF));  // to the very last byte
    // The high half puts this at byte 2^32, inside the lock just taken. Were that half ignored, it
    // would be the free byte 0 and the call would succeed.
    EXPECT_FALSE(LockFile(b, 0, 1, 1, 0));
    EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);

    // Unlocking needs the exact range of the lock: three of its four bytes are refused, and the
    // lock stays whole.
    EXPECT_FALSE(UnlockFile(a, 2, 0, 3, 0));
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
    EXPECT_TRUE(UnlockFile(a, 2, 0, 4, 0));
    // Byte 5 was refused to this handle while the other one's lock stood.
    EXPECT_TRUE(LockFile(b, 5, 0, 1, 0));
    EXPECT_TRUE(CloseHandle(a));
    EXPECT_TRUE(CloseHandle(b));
}

TEST_F(FilesTest, EachPointerMoveIsCounted)
{
    const HANDLE file = create(folder.name("moves"), CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // Other tests may have moved pointers already, so the difference is what matters. Moving by 0
    // from the current position counts too.
    const std::uint64_t before = standin::file_pointer_moves();
    EXPECT_TRUE(SetFilePointerEx(file, at(3), nullptr, FILE_BEGIN));
    EXPECT_TRUE(SetFilePointerEx(file, at(0), nullptr, FILE_CURRENT));
    EXPECT_EQ(standin::file_pointer_moves(), before + 2);
    EXPECT_TRUE(CloseHandle(file));
}

}  // namespace

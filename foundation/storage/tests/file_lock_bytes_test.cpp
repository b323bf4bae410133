/*
 * Runs FileLockBytes against real files in a temporary folder made for each test. The tests call
 * the store through its interface methods, then look at the file itself and at the counters,
 * presets and recorded message boxes of `standin`. Those presets are shared between tests, so the
 * fixture resets them. A store removes its file at its last release, so the contents must be
 * checked before that.
 */
#include "foundation/storage/file_lock_bytes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/storage/compound_file.h"
#include "foundation/xvsk.h"
#include "platform/com/task_memory.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/module.h"
#include "storage_test_support.h"

namespace {

namespace fs = std::filesystem;
using FileLockBytesImpl::FileLockBytes;

// The host program's disk-full prompt, with a branding word.
const standin::StringTableEntry HostTexts[] = {{20000, L"KYMORA: the disk is full"}};
// The variable exists for its initializer, which registers the text before any test runs.
const bool registered = [] {
    standin::register_string_table(nullptr, HostTexts, std::size(HostTexts));
    return true;
}();

ULARGE_INTEGER At(ULONGLONG value)
{
    ULARGE_INTEGER at;
    at.QuadPart = value;
    return at;
}

std::string ReadText(const fs::path& path)
{
    // Opens the file separately from the store, so it shows what has reached the file. A file that
    // cannot be opened also reads as empty.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class FileLockBytesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "lock-bytes-XXXXXX").string();
        // mkdtemp replaces the X characters in place, which is why the pattern is a mutable string
        // and becomes the folder's name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        standin::clear_message_boxes();
    }
    void TearDown() override
    {
        // Lifts the disk-space limit even when a test stopped halfway, so the next one does not
        // run into a full disk.
        standin::preset_free_disk_space(std::nullopt);
        standin::clear_message_boxes();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::wstring Name(const char* entry) const { return (folder / entry).wstring(); }

    fs::path folder;
};

// The second store must fail before it can empty the first one's file.
TEST_F(FileLockBytesTest, HoldsItsFreshFileAloneAndRemovesItAtTheLastRelease)
{
    // The temporary stream is closed at the end of this statement, so the old contents are on disk
    // before the store opens the file.
    std::ofstream(folder / "data.vsk") << "an older file";
    FileLockBytes* store = FileLockBytes::Create(Name("data.vsk").c_str());
    EXPECT_EQ(ReadText(folder / "data.vsk"), "");
    ULONG written = 0;
    ASSERT_EQ(store->WriteAt(At(0), "abc", 3, &written), S_OK);

    try {
        FileLockBytes::Create(Name("data.vsk").c_str());
        ADD_FAILURE() << "a second store on the same file";
    } catch (const VSK::XLockBytesCreate& error) {
        EXPECT_EQ(error.Code(), HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION));
    }
    // Still holding the bytes shows that the refused second store did not truncate the file on its
    // way to failing.
    EXPECT_EQ(ReadText(folder / "data.vsk"), "abc");

    // Two references now: the first release must leave the file in place, the second removes it.
    store->AddRef();
    EXPECT_EQ(store->Release(), 1u);
    EXPECT_TRUE(fs::exists(folder / "data.vsk"));
    EXPECT_EQ(store->Release(), 0u);
    EXPECT_FALSE(fs::exists(folder / "data.vsk"));
}

TEST_F(FileLockBytesTest, AFileThatCannotBeCreatedThrowsTheSystemsCode)
{
    try {
        FileLockBytes::Create(Name("no-folder/data.vsk").c_str());
        ADD_FAILURE() << "created in a missing folder";
    } catch (const VSK::XLockBytesCreate& error) {
        EXPECT_EQ(error.Code(), hresult_from_bits(0x80070003));  // path not found
    }
}

TEST_F(FileLockBytesTest, SeeksOnlyWhenTheOffsetIsNotWhereTheLastTransferEnded)
{
    FileLockBytes* store = FileLockBytes::Create(Name("seek.vsk").c_str());
    ULONG done = 0;
    char text[16] = {};
    // The steps depend on each other, as each starts where the one before left the pointer. The
    // two writes end at 11; the read at 6 moves once, gets 5 of the 16 bytes asked for and ends at
    // 11 again, so the read at 11 needs no move.
    const struct {
        bool write;
        ULONGLONG offset;
        const char* bytes;  // written, or expected from a read of 16
        std::uint64_t moves;
    } steps[] = {
        {true, 0, "hello", 0},      // a new file's pointer is at 0
        {true, 5, " world", 0},     // continues where the last write ended
        {false, 6, "world", 1},
        {false, 11, "", 0},         // at the end: nothing, no move
        {true, 20, "!", 1},         // past the end: the gap reads as zeros
        {false, 0, "hello world", 1},
    };
    for (const auto& step : steps) {
        const std::uint64_t before = standin::file_pointer_moves();
        const auto length = static_cast<ULONG>(std::strlen(step.bytes));
        if (step.write) {
            EXPECT_EQ(store->WriteAt(At(step.offset), step.bytes, length, &done), S_OK);
            EXPECT_EQ(done, length);
        } else {
            // By the last step the file is 21 bytes long. Asking for 16 from offset 0 would also
            // return five zeros of the gap and not match the expected text, so only 11 are read.
            const ULONG wanted = step.offset == 0 ? 11 : 16;
            EXPECT_EQ(store->ReadAt(At(step.offset), text, wanted, &done), S_OK);
            EXPECT_EQ(std::string(text, done), step.bytes);
        }
        EXPECT_EQ(standin::file_pointer_moves() - before, step.moves) << step.offset;
    }

    ASSERT_EQ(store->SetSize(At(5)), S_OK);
    EXPECT_EQ(ReadText(folder / "seek.vsk"), "hello");
    // Counted after SetSize, so a move made by the resize itself is left out. The last read ended
    // at 11, yet a read at the new end, 5, must return nothing without a seek.
    const std::uint64_t before = standin::file_pointer_moves();
    EXPECT_EQ(store->ReadAt(At(5), text, 4, &done), S_OK);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(standin::file_pointer_moves(), before);
    EXPECT_EQ(store->Flush(), S_OK);
    store->Release();
}

// The first write is cut short by the full disk; Retry writes the rest, Cancel gives up.
TEST_F(FileLockBytesTest, AFullDiskAsksTheUserUnderAnEmptyTitle)
{
    FileLockBytes* store = FileLockBytes::Create(Name("full.vsk").c_str());
    // Room for two bytes: the first attempt writes `ab` and asks, Retry finds no more room and
    // asks again, Cancel ends the call. The answers are used in that order, and `written` still
    // reports the two bytes.
    standin::preset_free_disk_space(2);
    standin::preset_message_box_answer(IDRETRY);
    standin::preset_message_box_answer(IDCANCEL);
    ULONG written = 0;
    EXPECT_EQ(store->WriteAt(At(0), "abcdef", 6, &written),
              HRESULT_FROM_WIN32(ERROR_DISK_FULL));
    EXPECT_EQ(written, 2u);

    const auto boxes = standin::message_boxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        // The registered text starts with a word in capitals; the box must show that word with
        // only its first letter capital.
        EXPECT_EQ(box.text, L"Kymora: the disk is full");
        EXPECT_EQ(box.caption, L"");
        EXPECT_EQ(box.type, 0x2005u);
    }

    // After a failed write the file pointer is not trusted: the next write seeks.
    standin::preset_free_disk_space(std::nullopt);
    const std::uint64_t before = standin::file_pointer_moves();
    // Offset 2 is exactly where the partial write ended, so without the failure this write would
    // need no move.
    EXPECT_EQ(store->WriteAt(At(2), "cdef", 4, &written), S_OK);
    EXPECT_EQ(standin::file_pointer_moves(), before + 1);
    EXPECT_EQ(ReadText(folder / "full.vsk"), "abcdef");
    store->Release();
}

TEST_F(FileLockBytesTest, StatReportsTheLowerCasedFullNameSizeModeAndTimes)
{
    const fs::path previous = fs::current_path();
    // The store is given a relative name, and the working folder is put back at once. Stat can
    // report the right full name, and the last release can find the file, only if the name was
    // resolved at creation.
    fs::current_path(folder);
    FileLockBytes* store = FileLockBytes::Create(L"Scratch.VSK");
    fs::current_path(previous);
    ULONG written = 0;
    ASSERT_EQ(store->WriteAt(At(0), "1234567", 7, &written), S_OK);

    STATSTG stat;
    ASSERT_EQ(store->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    std::wstring expected = (folder / "Scratch.VSK").wstring();
    // The whole path is lower-cased, including the random letters mkdtemp put into the folder's
    // name.
    for (wchar_t& unit : expected) unit = static_cast<wchar_t>(std::towlower(unit));
    ASSERT_NE(stat.pwcsName, nullptr);
    EXPECT_EQ(std::wstring(stat.pwcsName), expected);
    CoTaskMemFree(stat.pwcsName);
    EXPECT_EQ(stat.type, STGTY_LOCKBYTES);
    EXPECT_EQ(stat.grfMode, 0x04011012u);
    EXPECT_EQ(stat.cbSize.QuadPart, 7u);
    EXPECT_NE(stat.mtime.dwHighDateTime, 0u);
    EXPECT_NE(stat.atime.dwHighDateTime, 0u);
    EXPECT_NE(stat.ctime.dwHighDateTime, 0u);

    ASSERT_EQ(store->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.pwcsName, nullptr);
    EXPECT_EQ(stat.cbSize.QuadPart, 7u);
    store->Release();
    // The file has capitals in its name, so on a case-sensitive file system it cannot be removed
    // by the lower-cased name Stat reports.
    EXPECT_FALSE(fs::exists(folder / "Scratch.VSK"));
}

TEST_F(FileLockBytesTest, InterfacesExtensionAndRegionLocks)
{
    FileLockBytes* store = FileLockBytes::Create(Name("iface.vsk").c_str());
    void* asLockBytes = nullptr;
    void* asExtension = nullptr;
    void* asUnknown = nullptr;
    // Starts out non-null so that the check below can see QueryInterface clear it on failure.
    void* asStream = &asStream;
    ASSERT_EQ(store->QueryInterface(IID_ILockBytes, &asLockBytes), S_OK);
    ASSERT_EQ(store->QueryInterface(IID_IVSKLockBytes, &asExtension), S_OK);
    ASSERT_EQ(store->QueryInterface(IID_IUnknown, &asUnknown), S_OK);
    EXPECT_EQ(asLockBytes, asExtension);
    EXPECT_EQ(asUnknown, asExtension);
    EXPECT_EQ(store->QueryInterface(IID_IStream, &asStream), E_NOINTERFACE);
    EXPECT_EQ(asStream, nullptr);
    // Three successful queries raised the count from 1 to 4 and the refused one added nothing, so
    // the releases return 3, 2 and 1.
    EXPECT_EQ(store->Release(), 3u);
    EXPECT_EQ(store->Release(), 2u);
    EXPECT_EQ(store->Release(), 1u);

    EXPECT_EQ(store->ImageBase(), nullptr);
    // Starts at 7 to show that QueryValue really stores 0.
    ULONG_PTR value = 7;
    EXPECT_EQ(store->QueryValue(&value), S_OK);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(store->Notify(5), S_OK);

    EXPECT_EQ(store->LockRegion(At(0), At(10), LOCK_WRITE), S_OK);
    // A region must be unlocked with the same bounds it was locked with. The refused call leaves
    // the lock in place, so the exact one after it succeeds.
    EXPECT_EQ(store->UnlockRegion(At(0), At(5), LOCK_WRITE), HRESULT_FROM_WIN32(ERROR_NOT_LOCKED));
    EXPECT_EQ(store->UnlockRegion(At(0), At(10), LOCK_WRITE), S_OK);
    store->Release();
}

// A compound file committed through the store reads back from the bytes on disk.
TEST_F(FileLockBytesTest, CarriesACompoundFile)
{
    FileLockBytes* store = FileLockBytes::Create(Name("compound.vsk").c_str());
    IStorage* opened = nullptr;
    ASSERT_EQ(VSK::CreateCompoundFile(store, &opened), S_OK);
    // The compound file keeps the store alive from here on, and with it the file on disk.
    store->Release();
    ComPtr<IStorage> root;
    root.Attach(opened);
    const storage_test::Bytes data = storage_test::Pattern(100000, 7);
    {
        ComPtr<IStorage> child = storage_test::CreateStorage(root.Get(), L"Child");
        storage_test::WriteAll(storage_test::CreateStream(child.Get(), L"Data").Get(), data);
        // The child commits before the root: its changes go up to the parent first, and the root's
        // commit then makes them durable.
        ASSERT_EQ(child->Commit(STGC_DEFAULT), S_OK);
    }
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);

    const std::string bytes = ReadText(folder / "compound.vsk");
    const storage_test::SparseBytes contents(storage_test::Bytes(bytes.begin(), bytes.end()));
    const storage_test::Tree tree = storage_test::ReadTree(contents);
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree.at(L"Child/Data"), data);

    // Drops the last reference to the compound file, which releases the store and so removes the
    // file.
    root.Reset();
    EXPECT_FALSE(fs::exists(folder / "compound.vsk"));
}

} // namespace

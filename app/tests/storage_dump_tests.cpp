/*
 * Builds a small compound file through the storage interfaces, then runs the storage-dump command
 * on it and checks its exit status, output and error text. The fixture gives each test a scratch
 * folder, and make_file leaves a finished copy there for a test to dump or damage. The other
 * inputs are a text file, a missing path, no path, and paths that are not regular files.
 */
#include "app/tests/run_kymora.h"

#include "foundation/storage/compound_file.h"
#include "foundation/storage/file_lock_bytes.h"
#include "platform/com/com_ptr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;

using testing::kymora;
using testing::Outcome;

// A failed ASSERT returns from this helper only, so the caller carries on with the failure
// recorded. The stream is released on return, before the caller commits its storage.
void write_stream(IStorage* storage, const wchar_t* name, std::size_t size)
{
    ComPtr<IStream> stream;
    ASSERT_EQ(storage->CreateStream(name, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, 0,
                                    stream.ReleaseAndGetAddressOf()),
              S_OK);
    const std::vector<char> bytes(size, 'x');
    ULONG written = 0;
    ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(size), &written), S_OK);
}

class StorageDump : public ::testing::Test {
protected:
    StorageDump() { fs::create_directories(folder); }
    ~StorageDump() override { fs::remove_all(folder); }

    // A compound file committed twice, so its generation word names slot 1; the scratch file
    // goes at release, so a copy is kept.
    void make_file(const fs::path& copy)
    {
        FileLockBytesImpl::FileLockBytes* store =
            FileLockBytesImpl::FileLockBytes::Create((folder / "scratch.vsk").wstring().c_str());
        ComPtr<IStorage> root;
        ASSERT_EQ(VSK::CreateCompoundFile(store, root.ReleaseAndGetAddressOf()), S_OK);
        // Drops this function's own reference; the storage goes on being used through root.
        store->Release();
        write_stream(root.Get(), L"Top", 5);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        {
            ComPtr<IStorage> child;
            ASSERT_EQ(root->CreateStorage(L"Child", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                          child.ReleaseAndGetAddressOf()),
                      S_OK);
            write_stream(child.Get(), L"Data \u00E9", 70000);
            ASSERT_EQ(child->Commit(STGC_DEFAULT), S_OK);
        }
        // The child's commit comes first, then the root's, which is the second commit of the root
        // that the expected generation counts.
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        // Copied while root is still held, since root's release at the end of the function takes
        // the scratch file with it.
        fs::copy_file(folder / "scratch.vsk", copy);
    }

    // The process id keeps test programs running at the same time out of each other's folders.
    const fs::path folder = fs::temp_directory_path() / ("dump_tests_" + std::to_string(::getpid()));
};

TEST_F(StorageDump, ShowsTheGenerationAndTheTree)
{
    make_file(folder / "kept.vsk");
    const Outcome dump = kymora({"storage-dump", (folder / "kept.vsk").string()});
    EXPECT_EQ(dump.status, 0) << dump.err;
    // Compares everything from the generation line to the end, so an extra entry fails too.
    // Without that line, find gives npos and substr throws, which also fails the test.
    const std::string tree = dump.out.substr(dump.out.find("generation:"));
    EXPECT_EQ(tree,
              "generation: 1\n"  // two commits: the second slot
              "/  storage\n"
              "  Top  stream  5 bytes\n"
              "  Child/  storage\n"
              "    Data \xC3\xA9  stream  70000 bytes\n");
}

TEST_F(StorageDump, RefusesABadFileWithTheReason)
{
    make_file(folder / "cut.vsk");
    fs::resize_file(folder / "cut.vsk", 600);
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // the command reads it.
    std::ofstream(folder / "text.vsk") << "not a compound file";
    for (const char* name : {"cut.vsk", "text.vsk"}) {
        const Outcome dump = kymora({"storage-dump", (folder / name).string()});
        EXPECT_EQ(dump.status, 1) << name;
        EXPECT_NE(dump.err.find("refused"), std::string::npos) << dump.err;
        EXPECT_EQ(dump.err.find("VSKBOOTLOG"), std::string::npos) << "kymora's message alone: " << dump.err;
        EXPECT_EQ(dump.out, "") << name;
    }
    const Outcome missing = kymora({"storage-dump", (folder / "none.vsk").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("none.vsk"), std::string::npos);
    // A missing argument gives status 2, apart from the 1 of a file that cannot be dumped.
    EXPECT_EQ(kymora({"storage-dump"}).status, 2);
}

// What is not a regular file is named for what it is, as the other commands name it.
TEST_F(StorageDump, SaysWhatAFileThatIsNotRegularIs)
{
    const std::string fifo = (folder / "dump.fifo").string();
    // Nothing ever writes to this FIFO, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        std::string said;
    } cases[] = {
        {fifo, "cannot read " + fifo + ": it is a FIFO, not a regular file"},
        {"/dev/null", "cannot read /dev/null: it is a device, not a regular file"},
        {folder.string(), "cannot read " + folder.string() + ": it is a folder, not a regular file"},
    };
    for (const auto& c : cases) {
        const Outcome dump = kymora({"storage-dump", c.path});
        EXPECT_EQ(dump.status, 1) << c.path;
        EXPECT_NE(dump.err.find(c.said), std::string::npos) << dump.err;
        EXPECT_EQ(dump.out, "") << c.path;
    }
}

}  // namespace
}  // namespace app

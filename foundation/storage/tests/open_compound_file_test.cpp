// Compound files over scratch files on disk.

#include <cwctype>
#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>

#include "foundation/storage/compound_file.h"
#include "platform/com/task_memory.h"
#include "storage_test_support.h"

namespace storage_test {
namespace {

// The file behind the root: Stat reports its full name in lower case.
std::filesystem::path FileOf(IStorage* root)
{
    STATSTG stat{};
    EXPECT_EQ(root->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.type, STGTY_STORAGE);
    const std::wstring reported = stat.pwcsName != nullptr ? stat.pwcsName : L"";
    CoTaskMemFree(stat.pwcsName);
    // The reported name is in lower case and may not exist as such on a case-sensitive disk, so
    // the folder is searched for the entry that matches once lowered. The folder itself is opened
    // as reported, so its path must be valid in lower case.
    const std::filesystem::path folder = std::filesystem::path(reported).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::wstring name = entry.path().wstring();
        for (wchar_t& unit : name) unit = static_cast<wchar_t>(std::towlower(unit));
        if (name == reported) return entry.path();
    }
    // An empty path means no match; the caller asserts against it.
    return {};
}

TEST(OpenCompoundFile, WithoutANameMakesATemporaryFileRemovedWithTheLastReference)
{
    // The cast gives both list elements one type, which the loop needs to deduce the list.
    for (const wchar_t* name : {static_cast<const wchar_t*>(nullptr), L""}) {
        IStorage* root = nullptr;
        ASSERT_EQ(VSK::OpenCompoundFile(name, &root), S_OK);
        const std::filesystem::path path = FileOf(root);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.filename().wstring().substr(0, 3), L"VSK");
        {
            // The inner scope lets go of the stream before the root, so that the Release below can
            // be the last one and return 0.
            ComPtr<IStream> stream = CreateStream(root, L"Data");
            WriteAll(stream.Get(), Pattern(70000, 1));
            EXPECT_EQ(ReadAll(stream.Get()), Pattern(70000, 1));
        }
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        EXPECT_GT(std::filesystem::file_size(path), 70000u);
        EXPECT_EQ(root->Release(), 0u);
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    }
}

TEST(OpenCompoundFile, ASecondFileOnTheSameNameIsRefused)
{
    // The process id keeps test runs going on at the same time from meeting on one name.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("open_compound_file_" + std::to_string(::getpid()));
    IStorage* first = nullptr;
    ASSERT_EQ(VSK::OpenCompoundFile(path.wstring().c_str(), &first), S_OK);
    // Starting from a non-null value shows that the failing call itself clears the pointer.
    IStorage* second = reinterpret_cast<IStorage*>(1);
    EXPECT_TRUE(FAILED(VSK::OpenCompoundFile(path.wstring().c_str(), &second)));
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(first->Release(), 0u);
    // A file opened under a given name is also removed with its last reference.
    EXPECT_FALSE(std::filesystem::exists(path));
    IStorage* out = reinterpret_cast<IStorage*>(1);
    EXPECT_TRUE(FAILED(VSK::OpenCompoundFile(L"/no such folder/file", &out)));
    EXPECT_EQ(out, nullptr);
}

} // namespace
} // namespace storage_test

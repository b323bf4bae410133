// Committed data survives every order of operations: what the last commit made durable is
// still what a reader of the file sees, whatever has happened since.

#include <gtest/gtest.h>

#include "foundation/storage/compound_file.h"
#include "platform/com/task_memory.h"
#include "storage_test_support.h"

namespace storage_test {
namespace {


// Leaves the stream's cursor just past the bytes written. A position beyond the end makes the seek
// grow the stream first: on 50 bytes, a write of 30 at 60 gives a size of 90.
void WriteAt(IStream* stream, std::uint64_t position, const Bytes& bytes)
{
    SeekTo(stream, position);
    WriteAll(stream, bytes);
}

class ShrinkThenWrite : public testing::TestWithParam<bool> {};

TEST_P(ShrinkThenWrite, LeavesTheCommittedBytesPastTheNewEndAlone)
{
    const bool childCommitsBetween = GetParam();
    NewFile file;
    ComPtr<IStorage> child = CreateStorage(file.root.Get(), L"D");
    ComPtr<IStream> stream = CreateStream(child.Get(), L"S");
    WriteAll(stream.Get(), Pattern(100, 1));
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    const Tree committed = ReadTree(file.store->Contents());
    ASSERT_EQ(committed.at(L"D/S"), Pattern(100, 1));

    SetSize(stream.Get(), 50);
    // A child's commit reaches only as far as its parent: without a commit of the root, the file
    // must read as before in both runs.
    if (childCommitsBetween) {
        ASSERT_EQ(child->Commit(STGC_DEFAULT), S_OK);
    }
    WriteAt(stream.Get(), 60, Pattern(30, 9));

    // Nothing new is durable yet: the file still reads as the last commit left it.
    EXPECT_EQ(ReadTree(file.store->Contents()), committed);
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    Bytes expected = Pattern(100, 1);
    expected.resize(90);
    std::fill(expected.begin() + 50, expected.begin() + 60, 0);
    std::copy_n(Pattern(30, 9).begin(), 30, expected.begin() + 60);
    // Bytes 50-59 were never written again: zeros here, as the old bytes are not the
    // stream's any more.
    const Bytes now = ReadTree(file.store->Contents()).at(L"D/S");
    ASSERT_EQ(now.size(), 90u);
    EXPECT_TRUE(std::equal(now.begin(), now.begin() + 50, expected.begin()));
    EXPECT_TRUE(std::equal(now.begin() + 60, now.end(), expected.begin() + 60));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAChildCommit, ShrinkThenWrite, testing::Bool());

// The stream's size does not change, so the new cluster number alone must get the child's table
// written. With the old number, D/S would point at a cluster that a later commit may hand to T.
TEST(StorageMends, AnOverwriteInAChildReachesTheFileThroughTheChildsTable)
{
    NewFile file;
    ComPtr<IStorage> child = CreateStorage(file.root.Get(), L"D");
    ComPtr<IStream> stream = CreateStream(child.Get(), L"S");
    WriteAll(stream.Get(), Pattern(100, 1));
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);

    // The size stays; copy-on-write moves the stream to a new first (and last) cluster.
    WriteAt(stream.Get(), 0, Pattern(10, 7));
    ASSERT_EQ(child->Commit(STGC_DEFAULT), S_OK);
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    // Another commit frees and reuses what the first one released.
    ComPtr<IStream> other = CreateStream(file.root.Get(), L"T");
    WriteAll(other.Get(), Pattern(2 * C, 3));
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);

    Bytes expected = Pattern(100, 1);
    std::copy_n(Pattern(10, 7).begin(), 10, expected.begin());
    const Tree tree = ReadTree(file.store->Contents());
    EXPECT_EQ(tree.at(L"D/S"), expected);
    EXPECT_EQ(tree.at(L"T"), Pattern(2 * C, 3));
}

// Neither child nor grandchild commits on its own here: the root's commit has to reach down to the
// tables of D and D/E.
TEST(StorageMends, ARootCommitWritesTheTablesOfOpenChildrenFirst)
{
    NewFile file;
    ComPtr<IStorage> child = CreateStorage(file.root.Get(), L"D");
    ComPtr<IStorage> grandchild = CreateStorage(child.Get(), L"E");
    ComPtr<IStream> stream = CreateStream(grandchild.Get(), L"S");
    WriteAll(stream.Get(), Pattern(3 * C, 2));
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    EXPECT_EQ(ReadTree(file.store->Contents()).at(L"D/E/S"), Pattern(3 * C, 2));

    // Ten bytes from C - 5 put five in the first cluster and five in the second, so both are
    // copied and the stream's first cluster changes in the grandchild's table.
    WriteAt(stream.Get(), C - 5, Pattern(10, 4));
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    ComPtr<IStream> other = CreateStream(file.root.Get(), L"T");
    WriteAll(other.Get(), Pattern(4 * C, 6));
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    Bytes expected = Pattern(3 * C, 2);
    std::copy_n(Pattern(10, 4).begin(), 10, expected.begin() + (C - 5));
    EXPECT_EQ(ReadTree(file.store->Contents()).at(L"D/E/S"), expected);
}

// An entry is in use while an object for it is open. Destroying it, creating over it with
// STGM_CREATE and opening a storage a second time are refused until the object is released.
TEST(StorageMends, AnEntryInUseCannotBeDestroyedOrReplaced)
{
    NewFile file;
    ComPtr<IStream> stream = CreateStream(file.root.Get(), L"S");
    WriteAll(stream.Get(), Pattern(10, 1));
    ComPtr<IStorage> child = CreateStorage(file.root.Get(), L"D");

    EXPECT_EQ(file.root->DestroyElement(L"S"), STG_E_ACCESSDENIED);
    EXPECT_EQ(file.root->DestroyElement(L"D"), STG_E_ACCESSDENIED);
    IStream* replaced = nullptr;
    EXPECT_EQ(file.root->CreateStream(L"S", STGM_CREATE | STGM_READWRITE, 0, 0, &replaced),
              STG_E_ACCESSDENIED);
    EXPECT_EQ(replaced, nullptr);
    IStorage* replacedStorage = nullptr;
    EXPECT_EQ(file.root->CreateStorage(L"D", STGM_CREATE | STGM_READWRITE, 0, 0, &replacedStorage),
              STG_E_ACCESSDENIED);
    IStorage* second = nullptr;
    EXPECT_EQ(file.root->OpenStorage(L"D", nullptr, STGM_READWRITE, nullptr, 0, &second),
              STG_E_ACCESSDENIED);

    // The open objects still work on their entries.
    WriteAll(stream.Get(), Pattern(5, 2));
    // The cursor stood at 10 after the first write, so the five bytes are appended: 10 + 5 = 15.
    EXPECT_EQ(ReadAll(stream.Get()).size(), 15u);
    stream.Reset();
    child.Reset();
    EXPECT_EQ(file.root->DestroyElement(L"S"), S_OK);
    EXPECT_EQ(file.root->DestroyElement(L"D"), S_OK);
}

// Streams and storages are looked up apart, so creating stream x replaces stream X and leaves
// storage X alone. The blocks close their objects because an open stream could not be replaced.
TEST(StorageMends, ReplacingAStreamKeepsAStorageOfTheSameName)
{
    NewFile file;
    {
        ComPtr<IStorage> child = CreateStorage(file.root.Get(), L"X");
        ComPtr<IStream> inner = CreateStream(child.Get(), L"inner");
        WriteAll(inner.Get(), Pattern(20, 5));
    }
    {
        ComPtr<IStream> stream = CreateStream(file.root.Get(), L"X");
        WriteAll(stream.Get(), Pattern(7, 1));
    }
    {
        ComPtr<IStream> again = CreateStream(file.root.Get(), L"x");
        WriteAll(again.Get(), Pattern(3, 2));
    }
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    const Tree tree = ReadTree(file.store->Contents());
    EXPECT_EQ(tree.at(L"X/inner"), Pattern(20, 5));
    EXPECT_EQ(tree.at(L"x"), Pattern(3, 2));
    // Three keys: X/ for the storage, X/inner, and x for the stream, which takes the spelling of
    // the last create.
    EXPECT_EQ(tree.size(), 3u);
}

// The at sign (0x40) and the grave accent (0x60) differ by the same 0x20 as A and a, so folding by
// that bit alone would confuse them. Data is created after Data 2: matching by prefix would
// replace the longer name.
TEST(StorageMends, NamesFoldOnlyLettersAndMatchWhole)
{
    NewFile file;
    {
        ComPtr<IStream> longer = CreateStream(file.root.Get(), L"Data 2");
        WriteAll(longer.Get(), Pattern(4, 1));
        ComPtr<IStream> at = CreateStream(file.root.Get(), L"a@");
    }
    {
        ComPtr<IStream> shorter = CreateStream(file.root.Get(), L"Data");
    }
    IStream* opened = nullptr;
    EXPECT_EQ(file.root->OpenStream(L"a`", nullptr, STGM_READ, 0, &opened), STG_E_FILENOTFOUND);
    EXPECT_EQ(file.root->OpenStream(L"A@", nullptr, STGM_READ, 0, &opened), S_OK);
    opened->Release();
    EXPECT_EQ(file.root->OpenStream(L"DATA 2", nullptr, STGM_READ, 0, &opened), S_OK);
    EXPECT_EQ(ReadAll(opened), Pattern(4, 1));
    opened->Release();

    NewFile copy;
    OLECHAR excludedName[] = L"data";
    OLECHAR* excluded[] = {excludedName, nullptr};
    ASSERT_EQ(file.root->CopyTo(0, nullptr, excluded, copy.root.Get()), S_OK);
    const Tree copied = ReadTree(copy.root.Get());
    EXPECT_EQ(copied.count(L"Data"), 0u);
    EXPECT_EQ(copied.at(L"Data 2"), Pattern(4, 1));
    EXPECT_EQ(copied.count(L"a@"), 1u);
}

TEST(StorageMends, ACursorFollowsChainChangesMadeThroughAnotherObject)
{
    NewFile file;
    ComPtr<IStream> writer = CreateStream(file.root.Get(), L"S");
    WriteAll(writer.Get(), Pattern(3 * C, 1));
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    ComPtr<IStream> reader;
    ASSERT_EQ(writer->Clone(reader.ReleaseAndGetAddressOf()), S_OK);
    SeekTo(reader.Get(), 2 * C + 5);

    // Copy-on-write moves the third cluster; the reader must read the new one.
    const Bytes overwrite = Pattern(100, 8);
    WriteAt(writer.Get(), 2 * C, overwrite);
    Bytes read(10);
    ULONG count = 0;
    ASSERT_EQ(reader->Read(read.data(), 10, &count), S_OK);
    EXPECT_EQ(read, Bytes(overwrite.begin() + 5, overwrite.begin() + 15));

    // Shrinking moves a cursor beyond the end to the end; growing again reads the new bytes.
    SetSize(writer.Get(), C + 10);
    ULARGE_INTEGER position{};
    LARGE_INTEGER none{};
    // A move of zero from the current position only reports the cursor, which the shrink brought
    // from 2C + 15 back to C + 10.
    ASSERT_EQ(reader->Seek(none, STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position.QuadPart, C + 10);
    const Bytes regrown = Pattern(2 * C, 3);
    WriteAt(writer.Get(), C + 10, regrown);
    ASSERT_EQ(reader->Read(read.data(), 10, &count), S_OK);
    EXPECT_EQ(read, Bytes(regrown.begin(), regrown.begin() + 10));
}

// The free list of the committed map: every cluster on it is flagged and linked both ways,
// and it never meets a cluster in use.
void ExpectSoundFreeList(const SparseBytes& bytes)
{
    // The generation word selects one of two slots: the entry count lies at 156 or 160, the map's
    // first cluster at 172 or 176.
    const std::uint32_t generation = U32At(bytes, 148);
    const std::uint32_t count = U32At(bytes, 156 + 4 * generation);
    const std::uint32_t run = U32At(bytes, 172 + 4 * generation);
    std::vector<std::uint32_t> next(count);
    std::vector<std::uint32_t> previous(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // An entry takes eight bytes, next then previous. Cluster 2 is the first after the
        // 512-byte header, hence run - 2: entry 5 of a map in cluster 3 lies at 512 + C + 40.
        next[i] = U32At(bytes, 512 + (run - 2) * C + 8 * std::uint64_t{i});
        previous[i] = U32At(bytes, 512 + (run - 2) * C + 8 * std::uint64_t{i} + 4);
    }
    std::uint32_t steps = 0;
    std::uint32_t before = 0;
    // Entry 0 is the list's head, and 0 also ends the list. For a list of 5 and 9, next[0] is 5,
    // previous[5] is 0x80000000, next[5] is 9, previous[9] is 0x80000005 and next[9] is 0.
    for (std::uint32_t cluster = next[0]; cluster != 0; cluster = next[cluster]) {
        // Checked before the number is used as an index. A failed assertion leaves this helper
        // only; the calling test goes on.
        ASSERT_LT(cluster, count);
        ASSERT_GE(cluster, 2u);
        ASSERT_EQ(previous[cluster], before | 0x80000000u) << "cluster " << cluster;
        ASSERT_LT(++steps, count);
        before = cluster;
    }
    std::uint32_t flagged = 0;
    // Entries 0 and 1 head lists and are not clusters. A flagged cluster that the walk missed
    // makes this count larger than steps.
    for (std::uint32_t i = 2; i < count; ++i) flagged += (previous[i] & 0x80000000u) != 0;
    EXPECT_EQ(flagged, steps);
}

TEST(StorageMends, TheFreeListStaysSoundWhileMapRunsAreReusedAndMoved)
{
    NewFile file;
    ComPtr<IStream> stream = CreateStream(file.root.Get(), L"S");
    for (int round = 0; round < 12; ++round) {
        WriteAll(stream.Get(), Pattern(C / 2, static_cast<std::uint8_t>(round)));
        // A stream of 4100 clusters needs a map of more than 32800 bytes at eight per entry. The
        // cursor stays at 3.5 C, so later rounds overwrite committed clusters inside the grown
        // stream.
        if (round == 6) SetSize(stream.Get(), 4100 * C);
        ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
        ExpectSoundFreeList(file.store->Contents());
    }
}

TEST(StorageMends, AFailingCommitReturnsTheStoresCodeAndReleaseStillFrees)
{
    NewFile file;
    ComPtr<IStream> stream = CreateStream(file.root.Get(), L"S");
    WriteAll(stream.Get(), Pattern(10, 1));
    file.store->StopAfterWrites(file.store->Writes());
    EXPECT_EQ(file.root->Commit(STGC_DEFAULT), STG_E_WRITEFAULT);
    stream.Reset();
    // Detached and released by hand to see the count: zero shows that the failed commit left no
    // reference to the root behind. The destructor of NewFile then finds an empty pointer.
    EXPECT_EQ(file.root.Detach()->Release(), 0u);
}

TEST(StorageMends, AfterAFailedGenerationWordNoSlotIsOverwritten)
{
    NewFile file;
    ComPtr<IStream> stream = CreateStream(file.root.Get(), L"S");
    WriteAll(stream.Get(), Pattern(10, 1));
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    const Tree committed = ReadTree(file.store->Contents());

    // Map and allocation state go through; the header with the generation word fails. Whether
    // that word reached the disk is unknown, so neither slot may be written again.
    WriteAll(stream.Get(), Pattern(10, 2));
    const std::int64_t before = file.store->Writes();
    file.store->FailWriteAfter(before + 3);
    EXPECT_EQ(file.root->Commit(STGC_DEFAULT), STG_E_WRITEFAULT);
    // This commit must fail as well, although the caller changed nothing in between: a retry would
    // have to write one of the two slots.
    EXPECT_EQ(file.root->Commit(STGC_DEFAULT), STG_E_WRITEFAULT);
    EXPECT_EQ(ReadTree(file.store->Contents()), committed);
}

TEST(StorageMends, TheEnumeratorShowsTheEntriesAsTheyWereAndKeepsItsStorage)
{
    NewFile file;
    ComPtr<IStorage> child = CreateStorage(file.root.Get(), L"D");
    // The returned pointers are dropped at the end of the statement, which closes the streams; an
    // open one could not be destroyed below.
    CreateStream(child.Get(), L"one");
    CreateStream(child.Get(), L"two");
    ComPtr<IEnumSTATSTG> entries;
    ASSERT_EQ(child->EnumElements(0, nullptr, 0, entries.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(child->DestroyElement(L"one"), S_OK);
    child.Reset();

    STATSTG stats[3] = {};
    ULONG fetched = 0;
    // Three are asked for and two are there, hence S_FALSE with both filled in. The destroyed
    // entry is still listed, and the names are the caller's to free.
    EXPECT_EQ(entries->Next(3, stats, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(std::wstring(stats[0].pwcsName), L"one");
    EXPECT_EQ(std::wstring(stats[1].pwcsName), L"two");
    CoTaskMemFree(stats[0].pwcsName);
    CoTaskMemFree(stats[1].pwcsName);
}

} // namespace
} // namespace storage_test

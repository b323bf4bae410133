// The bytes a commit leaves in the file, worked out from the layout by hand.

#include <gtest/gtest.h>

#include "foundation/storage/layout.h"
#include "storage_test_support.h"

namespace storage_test {
namespace {


struct MapWord {
    std::uint32_t next;
    std::uint32_t previous;
};

MapWord MapEntryAt(const SparseBytes& file, std::uint32_t mapCluster, std::uint32_t entry)
{
    const std::uint64_t at = ClusterAt(mapCluster) + 8 * std::uint64_t{entry};
    return {U32At(file, at), U32At(file, at + 4)};
}

std::u16string NameAt(const SparseBytes& file, std::uint64_t offset)
{
    std::u16string name;
    for (std::uint64_t at = offset;; at += 2) {
        std::uint8_t unit[2];
        file.Read(at, unit, 2);
        if (unit[0] == 0 && unit[1] == 0) return name;
        name.push_back(static_cast<char16_t>(unit[0] | unit[1] << 8));
    }
}

TEST(CompoundFileLayout, OneCommitOfAnEmptyFile)
{
    NewFile file;
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    const SparseBytes& bytes = file.store->Contents();

    EXPECT_EQ(NameAt(bytes, 0), u"Vaskerin Compound File");
    EXPECT_EQ(U32At(bytes, 128), 29u);
    EXPECT_EQ(U32At(bytes, 132), 512u);
    EXPECT_EQ(U32At(bytes, 136), 0x20000u);
    EXPECT_EQ(U32At(bytes, 140), 0x7FFFFFFFu);
    EXPECT_EQ(U32At(bytes, 144), 0u);
    EXPECT_EQ(U32At(bytes, 148), 0u) << "generation";
    EXPECT_EQ(U32At(bytes, 152), 15u) << "cluster shift";
    EXPECT_EQ(U32At(bytes, 156), 4096u) << "N, slot 0";
    EXPECT_EQ(U32At(bytes, 164), 0u - 4096u) << "check word, slot 0";
    EXPECT_EQ(U32At(bytes, 172), 2u) << "map run, slot 0";
    EXPECT_EQ(U32At(bytes, 160), 0u);
    EXPECT_EQ(U32At(bytes, 176), 0u);
    EXPECT_EQ(NameAt(bytes, 184), u"VSKRootStorage");
    EXPECT_EQ(U32At(bytes, 184 + 140), 1u) << "root type";
    EXPECT_EQ(U32At(bytes, 184 + 72), 0u) << "the empty root table has no cluster";

    // The map fills cluster 2 exactly: 4096 entries of 8 bytes.
    EXPECT_EQ(bytes.Size(), 512u + C);
    const MapWord freeHead = MapEntryAt(bytes, 2, 0);
    EXPECT_EQ(freeHead.next, 3u);
    EXPECT_EQ(freeHead.previous, 0x80000000u);
    EXPECT_EQ(MapEntryAt(bytes, 2, 1).next, 0u);
    EXPECT_EQ(MapEntryAt(bytes, 2, 1).previous, 0u);
    EXPECT_EQ(MapEntryAt(bytes, 2, 2).next, 0u) << "the run's own cluster is in use";
    EXPECT_EQ(MapEntryAt(bytes, 2, 2).previous, 0u);
    EXPECT_EQ(MapEntryAt(bytes, 2, 3).next, 4u);
    EXPECT_EQ(MapEntryAt(bytes, 2, 3).previous, 0x80000000u);
    EXPECT_EQ(MapEntryAt(bytes, 2, 4).previous, 0x80000003u);
    EXPECT_EQ(MapEntryAt(bytes, 2, 4095).next, 0u);
    EXPECT_EQ(MapEntryAt(bytes, 2, 4095).previous, 0x80000000u | 4094u);
}

TEST(CompoundFileLayout, TwoCommitsFillBothSlots)
{
    NewFile file;
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    {
        ComPtr<IStream> stream = CreateStream(file.root.Get(), L"A");
        WriteAll(stream.Get(), Pattern(100, 1));
    }
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    const SparseBytes& bytes = file.store->Contents();

    // Cluster 3 took the stream's bytes, cluster 4 the root table, cluster 5 the new map.
    EXPECT_EQ(U32At(bytes, 148), 1u) << "generation";
    EXPECT_EQ(U32At(bytes, 156), 4096u);
    EXPECT_EQ(U32At(bytes, 160), 4096u);
    EXPECT_EQ(U32At(bytes, 168), 0u - 4096u);
    EXPECT_EQ(U32At(bytes, 172), 2u);
    EXPECT_EQ(U32At(bytes, 176), 5u);
    const std::uint64_t slot1 = 344;
    EXPECT_EQ(NameAt(bytes, slot1), u"VSKRootStorage");
    EXPECT_EQ(U32At(bytes, slot1 + 64), 0u) << "start position";
    EXPECT_EQ(U32At(bytes, slot1 + 72), 4u) << "start cluster";
    EXPECT_EQ(U32At(bytes, slot1 + 80), 8u + 160u) << "table size";
    EXPECT_EQ(U32At(bytes, slot1 + 88), 4u) << "end cluster";

    const std::uint64_t table = ClusterAt(4);
    EXPECT_EQ(U32At(bytes, table), 1u);
    EXPECT_EQ(U32At(bytes, table + 4), 0xFFFFFFFFu);
    const std::uint64_t record = table + 8;
    EXPECT_EQ(NameAt(bytes, record), u"A");
    EXPECT_EQ(U32At(bytes, record + 72), 3u);
    EXPECT_EQ(U32At(bytes, record + 80), 100u);
    EXPECT_EQ(U32At(bytes, record + 88), 3u);
    EXPECT_EQ(U32At(bytes, record + 140), 2u);

    EXPECT_EQ(MapEntryAt(bytes, 5, 0).next, 6u);
    for (std::uint32_t inUse : {2u, 3u, 4u, 5u}) {
        EXPECT_EQ(MapEntryAt(bytes, 5, inUse).next, 0u) << inUse;
        EXPECT_EQ(MapEntryAt(bytes, 5, inUse).previous, 0u) << inUse;
    }
    EXPECT_EQ(MapEntryAt(bytes, 5, 6).previous, 0x80000000u);
    EXPECT_EQ(bytes.Size(), ClusterAt(6));
}

TEST(CompoundFileLayout, ThirdCommitReusesTheFirstSlotsMapRun)
{
    NewFile file;
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    ComPtr<IStream> stream = CreateStream(file.root.Get(), L"A");
    WriteAll(stream.Get(), Pattern(100, 1));
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    ComPtr<IStream> second = CreateStream(file.root.Get(), L"B");
    WriteAll(second.Get(), Pattern(10, 2));
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    const SparseBytes& bytes = file.store->Contents();

    // B took cluster 6; the table was cut (cluster 4 waits on the release list) and
    // rewritten into cluster 7; the map went back into cluster 2.
    EXPECT_EQ(U32At(bytes, 148), 0u);
    EXPECT_EQ(U32At(bytes, 172), 2u);
    EXPECT_EQ(U32At(bytes, 176), 5u);
    EXPECT_EQ(U32At(bytes, 184 + 72), 7u);
    EXPECT_EQ(U32At(bytes, 184 + 80), 8u + 2 * 160u);
    EXPECT_EQ(MapEntryAt(bytes, 2, 1).next, 4u) << "release list";
    EXPECT_EQ(MapEntryAt(bytes, 2, 4).previous, 1u);
    EXPECT_EQ(MapEntryAt(bytes, 2, 4).next, 0u);
    EXPECT_EQ(MapEntryAt(bytes, 2, 2).previous, 0u) << "the reused run stays in use";
    EXPECT_EQ(MapEntryAt(bytes, 2, 0).next, 8u);
    EXPECT_EQ(MapEntryAt(bytes, 2, 8).previous, 0x80000000u);
    EXPECT_EQ(Bytes(ReadTree(bytes).at(L"B")), Pattern(10, 2));
}

TEST(CompoundFileLayout, AStreamOfExactlyOneClusterEndsWithTheEndFlag)
{
    NewFile file;
    ComPtr<IStream> stream = CreateStream(file.root.Get(), L"S");
    WriteAll(stream.Get(), Pattern(C, 3));
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    // The stream took cluster 2 and the table cluster 3, so the map went to 4.
    const SparseBytes& bytes = file.store->Contents();
    const std::uint64_t record = ClusterAt(3) + 8;
    EXPECT_EQ(U32At(bytes, record + 72), 2u);
    EXPECT_EQ(U32At(bytes, record + 80), C);
    EXPECT_EQ(U32At(bytes, record + 88), 0x80000000u | 2u);

    // One more byte goes into the following free cluster near the last one.
    WriteAll(stream.Get(), Pattern(1, 4));
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    const std::uint32_t table = U32At(bytes, 344 + 72);
    const std::uint64_t grown = ClusterAt(table) + 8;
    EXPECT_EQ(U32At(bytes, grown + 80), C + 1);
    const std::uint32_t last = U32At(bytes, grown + 88);
    EXPECT_EQ(last, 5u);
    EXPECT_EQ(MapEntryAt(bytes, U32At(bytes, 176), 2).next, 5u);
    EXPECT_EQ(MapEntryAt(bytes, U32At(bytes, 176), 5).previous, 2u);
}

TEST(CompoundFileLayout, CommitCutsTheFileAfterTheLastClusterInUse)
{
    NewFile file;
    ComPtr<IStream> stream = CreateStream(file.root.Get(), L"S");
    WriteAll(stream.Get(), Pattern(10 * C, 5));
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    // Clusters 2-11 stream, 12 table, 13 map.
    EXPECT_EQ(file.store->Contents().Size(), ClusterAt(14));
    SetSize(stream.Get(), 100);
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    // Cut: 3-11 wait on the release list (in use until this commit ends), the table moved to
    // 14 and the new map went to 15: the file keeps every cluster up to 15.
    EXPECT_EQ(file.store->Contents().Size(), ClusterAt(16));
    // After the next commit those are free; the new table and the map reuse low clusters and
    // the file shrinks to the last one in use.
    WriteAll(stream.Get(), Pattern(1, 6));
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    const SparseBytes& bytes = file.store->Contents();
    EXPECT_EQ(U32At(bytes, 148), 0u);
    EXPECT_EQ(U32At(bytes, 172), 13u) << "slot 0's run is reused";
    EXPECT_EQ(bytes.Size(), ClusterAt(16));
    SetSize(stream.Get(), 0);
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    EXPECT_EQ(ReadTree(file.store->Contents()).at(L"S").size(), 0u);
}

TEST(CompoundFileLayout, TheMapGrowsPastOneClusterOfEntries)
{
    NewFile file;
    ComPtr<IStream> stream = CreateStream(file.root.Get(), L"Big");
    // More clusters than one map cluster describes: the map grows by E entries.
    SetSize(stream.Get(), 4200 * C);
    SeekTo(stream.Get(), 4200 * C - 3);
    WriteAll(stream.Get(), {7, 8, 9});
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    const SparseBytes& bytes = file.store->Contents();
    EXPECT_EQ(U32At(bytes, 156), 8192u);
    EXPECT_EQ(U32At(bytes, 164), 0u - 8192u);
    const std::uint32_t run = U32At(bytes, 172);
    // Two consecutive clusters in use, chained.
    EXPECT_EQ(MapEntryAt(bytes, run, run).next, run + 1);
    EXPECT_EQ(MapEntryAt(bytes, run, run).previous, 0u);
    EXPECT_EQ(MapEntryAt(bytes, run, run + 1).next, 0u);
    EXPECT_EQ(MapEntryAt(bytes, run, run + 1).previous, run);
    const Bytes big = ReadTree(bytes).at(L"Big");
    ASSERT_EQ(big.size(), 4200 * C);
    EXPECT_EQ(big[4200 * C - 1], 9);
}

} // namespace
} // namespace storage_test

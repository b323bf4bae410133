// The storage, stream and enumerator objects through their interfaces.

#include <gtest/gtest.h>

#include "foundation/storage/compound_file.h"
#include "foundation/storage/ivsk_interfaces.h"
#include "foundation/storage/layout.h"
#include "platform/com/task_memory.h"
#include "storage_test_support.h"

namespace storage_test {
namespace {


std::uint64_t SizeOf(IStream* stream)
{
    STATSTG stat{};
    EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    return stat.cbSize.QuadPart;
}

// Without STGM_CREATE an existing name is refused and the stream stays whole. The helper
// CreateStream passes that flag, so its second call replaces the stream with an empty one.
TEST(StorageObjects, CreatingAnExistingStreamNeedsCreateAndThenReleasesTheOldClusters)
{
    NewFile file;
    {
        ComPtr<IStream> stream = CreateStream(file.root.Get(), L"S");
        WriteAll(stream.Get(), Pattern(3 * C, 1));
    }
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    IStream* again = nullptr;
    EXPECT_EQ(file.root->CreateStream(L"S", STGM_READWRITE, 0, 0, &again), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(ReadTree(file.root.Get()).at(L"S"), Pattern(3 * C, 1));

    CreateStream(file.root.Get(), L"S");
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    // The old stream took clusters 2-4: the committed map has them on the release list.
    const SparseBytes& bytes = file.store->Contents();
    const std::uint32_t generation = U32At(bytes, 148);
    // Map entries are eight bytes with the next cluster first. Entry 1 heads the release list, so
    // the walk starts at map + 8 and goes on at map + 8 * cluster until it meets 0.
    const std::uint64_t map = ClusterAt(U32At(bytes, 172 + 4 * generation));
    std::vector<std::uint32_t> released;
    // The limit of ten ends the walk should the list loop.
    for (std::uint32_t cluster = U32At(bytes, map + 8); cluster != 0 && released.size() < 10;
         cluster = U32At(bytes, map + 8 * cluster))
        released.push_back(cluster);
    // std::includes needs both ranges sorted, while the list may have any order. Clusters 2-4
    // cannot be free yet, because the state before this commit still uses them.
    std::sort(released.begin(), released.end());
    const std::uint32_t oldClusters[] = {2, 3, 4};
    EXPECT_TRUE(std::includes(released.begin(), released.end(), std::begin(oldClusters),
                              std::end(oldClusters)));
    EXPECT_EQ(ReadTree(bytes).at(L"S").size(), 0u);
}

// A name is unique only within its kind, and case is ignored in both lookups. Both objects are
// closed before they are opened again, as a storage that is in use cannot be opened a second time.
TEST(StorageObjects, AStreamAndAStorageMayShareAName)
{
    NewFile file;
    ComPtr<IStream> stream = CreateStream(file.root.Get(), L"Same");
    WriteAll(stream.Get(), Pattern(5, 1));
    ComPtr<IStorage> storage = CreateStorage(file.root.Get(), L"same");
    stream.Reset();
    storage.Reset();
    IStream* opened = nullptr;
    ASSERT_EQ(file.root->OpenStream(L"SAME", nullptr, STGM_READ, 0, &opened), S_OK);
    EXPECT_EQ(ReadAll(opened), Pattern(5, 1));
    opened->Release();
    IStorage* openedStorage = nullptr;
    ASSERT_EQ(file.root->OpenStorage(L"Same", nullptr, STGM_READ, nullptr, 0, &openedStorage), S_OK);
    STATSTG stat{};
    ASSERT_EQ(openedStorage->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(std::wstring(stat.pwcsName), L"same");
    EXPECT_EQ(stat.type, STGTY_STORAGE);
    CoTaskMemFree(stat.pwcsName);
    openedStorage->Release();
    IStream* missing = nullptr;
    EXPECT_EQ(file.root->OpenStream(L"other", nullptr, STGM_READ, 0, &missing), STG_E_FILENOTFOUND);
}

TEST(StorageObjects, WritingNothingTakesNoCluster)
{
    NewFile file;
    ComPtr<IStream> stream = CreateStream(file.root.Get(), L"S");
    ULONG written = 99;
    EXPECT_EQ(stream->Write("x", 0, &written), S_OK);
    EXPECT_EQ(written, 0u);
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    // Table in cluster 2, map in cluster 3: nothing else.
    EXPECT_EQ(U32At(file.store->Contents(), 172), 3u);
    // Records begin eight bytes into the table's cluster; the word at +72 is the first cluster of
    // the stream, and 0 stands for none.
    EXPECT_EQ(U32At(file.store->Contents(), ClusterAt(2) + 8 + 72), 0u);
}

TEST(StorageObjects, SeekingMovesWithinAndGrowsBeyondTheEnd)
{
    NewFile file;
    ComPtr<IStream> stream = CreateStream(file.root.Get(), L"S");
    WriteAll(stream.Get(), Pattern(2 * C, 1));
    LARGE_INTEGER move{};
    ULARGE_INTEGER position{};
    // On 2C bytes this seek adds C + 5. From the new end, -10 gives 3C - 5, and -(C + 1) from
    // there gives 2C - 6, six bytes before the end of what was written.
    move.QuadPart = 3 * C + 5;
    ASSERT_EQ(stream->Seek(move, STREAM_SEEK_SET, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 3 * C + 5);
    EXPECT_EQ(SizeOf(stream.Get()), 3 * C + 5);
    move.QuadPart = -10;
    ASSERT_EQ(stream->Seek(move, STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 3 * C - 5);
    move.QuadPart = -static_cast<LONGLONG>(C + 1);
    ASSERT_EQ(stream->Seek(move, STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 2 * C - 6);
    std::uint8_t bytes[6] = {};
    ULONG read = 0;
    ASSERT_EQ(stream->Read(bytes, 6, &read), S_OK);
    EXPECT_EQ(read, 6u);
    const Bytes written = Pattern(2 * C, 1);
    EXPECT_TRUE(std::equal(bytes, bytes + 6, written.end() - 6));
    // Reading on runs into the bytes the seek added.
    Bytes more(2 * C);
    // The cursor is at 2C and the size is 3C + 5, so a request for 2C returns C + 5 bytes and
    // still S_OK.
    ASSERT_EQ(stream->Read(more.data(), static_cast<ULONG>(more.size()), &read), S_OK);
    EXPECT_EQ(read, C + 5);

    move.QuadPart = -1;
    EXPECT_EQ(stream->Seek(move, STREAM_SEEK_SET, &position), STG_E_INVALIDPOINTER);
    move.QuadPart = 0;
    EXPECT_EQ(stream->Seek(move, 7, &position), STG_E_INVALIDFUNCTION);
}

// The first write after a commit has to spare the committed cluster: it is copied, then the copy
// is changed. That copy belongs to no commit yet, so the second write, at 20, can change it in
// place.
TEST(StorageObjects, OverwritingCommittedBytesTwiceCopiesTheClusterOnce)
{
    NewFile file;
    ComPtr<IStream> stream = CreateStream(file.root.Get(), L"S");
    WriteAll(stream.Get(), Pattern(100, 1));
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    std::int64_t writes = file.store->Writes();
    SeekTo(stream.Get(), 10);
    WriteAll(stream.Get(), Pattern(5, 2));
    EXPECT_EQ(file.store->Writes() - writes, 2) << "the copy, then the new bytes";
    writes = file.store->Writes();
    SeekTo(stream.Get(), 20);
    WriteAll(stream.Get(), Pattern(5, 3));
    EXPECT_EQ(file.store->Writes() - writes, 1);
}

// The limit counts streams and storages together. One entry more fails with a different code
// depending on which kind is created, and the out pointer stays null.
TEST(StorageObjects, ATableHoldsAtMost1024Entries)
{
    NewFile file;
    ComPtr<IStorage> storage = CreateStorage(file.root.Get(), L"D");
    for (int i = 0; i < 1024; ++i) {
        IStream* stream = nullptr;
        ASSERT_EQ(storage->CreateStream(std::to_wstring(i).c_str(), STGM_READWRITE, 0, 0, &stream), S_OK);
        stream->Release();
    }
    IStream* stream = nullptr;
    EXPECT_EQ(storage->CreateStream(L"one more", STGM_READWRITE, 0, 0, &stream), STG_E_INSUFFICIENTMEMORY);
    EXPECT_EQ(stream, nullptr);
    IStorage* child = nullptr;
    EXPECT_EQ(storage->CreateStorage(L"one more", STGM_READWRITE, 0, 0, &child), E_FAIL);
    EXPECT_EQ(child, nullptr);
    storage.Reset();
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    EXPECT_EQ(ReadTree(file.store->Contents()).size(), 1025u);
}

TEST(StorageObjects, RenameAndTimes)
{
    NewFile file;
    CreateStream(file.root.Get(), L"A");
    CreateStream(file.root.Get(), L"B");
    // Renaming A to b meets B, as names are compared without case.
    EXPECT_EQ(file.root->RenameElement(L"A", L"b"), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(file.root->RenameElement(L"Z", L"Y"), STG_E_FILENOTFOUND);
    EXPECT_EQ(file.root->RenameElement(L"A", L"C"), S_OK);
    const FILETIME created{1, 2};
    const FILETIME modified{5, 6};
    EXPECT_EQ(file.root->SetElementTimes(L"Q", &created, nullptr, &modified), STG_E_FILENOTFOUND);
    EXPECT_EQ(file.root->SetElementTimes(L"C", &created, nullptr, &modified), S_OK);
    ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    const Tree tree = ReadTree(file.store->Contents());
    EXPECT_EQ(tree.count(L"C"), 1u);
    EXPECT_EQ(tree.count(L"A"), 0u);
    const SparseBytes& bytes = file.store->Contents();
    // The root's record lies at 184 in the header and gives the table's first cluster at +72. A
    // was created first, and its record keeps that place under the name C.
    const std::uint64_t record = ClusterAt(U32At(bytes, 184 + 72)) + 8;
    // A FILETIME is stored low word first: 5 and 6 for the modified time, then 1 and 2 for the
    // created one. No access time was passed, and the word at +112 stays 0.
    EXPECT_EQ(U32At(bytes, record + 96), 5u);
    EXPECT_EQ(U32At(bytes, record + 100), 6u);
    EXPECT_EQ(U32At(bytes, record + 104), 1u);
    EXPECT_EQ(U32At(bytes, record + 108), 2u);
    EXPECT_EQ(U32At(bytes, record + 112), 0u);
}

TEST(StorageObjects, NamesKeep31UnitsAndNeverSplitAPair)
{
    NewFile file;
    // A name holds at most 31 UTF-16 units. The character 0x1F600 takes two, so after 30 letters
    // it would need units 31 and 32; it is dropped whole and the tail with it, which leaves 30.
    std::wstring longName(30, L'n');
    longName.push_back(static_cast<wchar_t>(0x1F600));
    longName += L"tail";
    CreateStream(file.root.Get(), longName.c_str());
    const Tree tree = ReadTree(file.root.Get());
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree.begin()->first, std::wstring(30, L'n'));

    // With 29 letters the pair takes units 30 and 31 and fits exactly.
    std::wstring astral(29, L'a');
    astral.push_back(static_cast<wchar_t>(0x1F600));
    CreateStream(file.root.Get(), astral.c_str());
    EXPECT_EQ(ReadTree(file.root.Get()).count(astral), 1u);
    // 0x110000 is one past the last Unicode code point, so it has no UTF-16 form and the name is
    // refused instead of shortened.
    const wchar_t bad[] = {L'x', static_cast<wchar_t>(0x110000), 0};
    IStream* stream = nullptr;
    EXPECT_EQ(file.root->CreateStream(bad, STGM_READWRITE, 0, 0, &stream), STG_E_INVALIDNAME);
    EXPECT_EQ(file.root->CreateStream(nullptr, STGM_READWRITE, 0, 0, &stream), STG_E_INVALIDPOINTER);
}

TEST(StorageObjects, InterfacesAndStat)
{
    NewFile file;
    ComPtr<IStream> stream = CreateStream(file.root.Get(), L"S");
    WriteAll(stream.Get(), Pattern(42, 1));
    void* object = nullptr;
    // QueryInterface hands out a counted reference; as the pointer equals the root's, releasing
    // through the root gives it back.
    for (const IID* iid : {&IID_IStorage, &IID_IUnknown, &IID_IVSKStorage}) {
        ASSERT_EQ(file.root->QueryInterface(*iid, &object), S_OK);
        EXPECT_EQ(object, file.root.Get());
        file.root->Release();
    }
    EXPECT_EQ(file.root->QueryInterface(IID_IStream, &object), E_NOINTERFACE);
    for (const IID* iid : {&IID_IStream, &IID_IUnknown, &IID_IVSKStream}) {
        ASSERT_EQ(stream->QueryInterface(*iid, &object), S_OK);
        static_cast<IUnknown*>(object)->Release();
    }
    EXPECT_EQ(stream->QueryInterface(IID_IStorage, &object), E_NOINTERFACE);

    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(std::wstring(stat.pwcsName), L"S");
    EXPECT_EQ(stat.type, STGTY_STREAM);
    EXPECT_EQ(stat.cbSize.QuadPart, 42u);
    EXPECT_EQ(stat.grfMode, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE);
    CoTaskMemFree(stat.pwcsName);
    // stat still has the pointer from the call above, so the null check shows that STATFLAG_NONAME
    // clears the field.
    ASSERT_EQ(file.root->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.pwcsName, nullptr);
    EXPECT_EQ(stat.type, STGTY_STORAGE);

    ComPtr<IVSKStream> extended;
    ASSERT_EQ(stream->QueryInterface(IID_IVSKStream, reinterpret_cast<void**>(extended.ReleaseAndGetAddressOf())), S_OK);
    // The start values, 1 here and 7 below, show that both calls set their results even when they
    // return S_FALSE.
    BYTE* address = reinterpret_cast<BYTE*>(1);
    EXPECT_EQ(extended->DirectAddress(0, 10, &address), S_FALSE) << "the store has no image";
    EXPECT_EQ(address, nullptr);
    ILockBytes* store = nullptr;
    ASSERT_EQ(extended->GetLockBytes(&store), S_OK);
    EXPECT_EQ(store, file.store);
    store->Release();
    ULONG_PTR value = 7;
    EXPECT_EQ(extended->QueryLockBytesValue(&value), S_FALSE);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(file.root->MoveElementTo(L"S", nullptr, L"T", 0), E_NOTIMPL);
    EXPECT_EQ(file.root->Revert(), E_NOTIMPL);
}

TEST(StorageObjects, CopyToCopiesTheWholeTree)
{
    NewFile source;
    {
        ComPtr<IStream> a = CreateStream(source.root.Get(), L"A");
        WriteAll(a.Get(), Pattern(2 * C + 3, 1));
        ComPtr<IStorage> d = CreateStorage(source.root.Get(), L"D");
        ComPtr<IStream> s = CreateStream(d.Get(), L"S");
        WriteAll(s.Get(), Pattern(10, 2));
        CreateStorage(d.Get(), L"Empty");
    }
    NewFile target;
    EXPECT_EQ(source.root->CopyTo(1, &IID_IStream, nullptr, target.root.Get()), STG_E_INVALIDPARAMETER);
    EXPECT_EQ(source.root->CopyTo(0, nullptr, nullptr, nullptr), STG_E_INVALIDPOINTER);
    ASSERT_EQ(source.root->CopyTo(0, nullptr, nullptr, target.root.Get()), S_OK);
    // The trees compare keys as well as bytes, so the empty storage counts too, as D/Empty/.
    EXPECT_EQ(ReadTree(target.root.Get()), ReadTree(source.root.Get()));
    ASSERT_EQ(target.root->Commit(STGC_DEFAULT), S_OK);
    EXPECT_EQ(ReadTree(target.store->Contents()), ReadTree(source.root.Get()));

    ComPtr<IStream> part = CreateStream(target.root.Get(), L"Part");
    IStream* a = nullptr;
    ASSERT_EQ(source.root->OpenStream(L"A", nullptr, STGM_READ, 0, &a), S_OK);
    ULARGE_INTEGER count{};
    // C + 7 ends seven bytes into the second cluster, so the copy crosses a boundary and stops
    // short of the source's end at 2C + 3.
    count.QuadPart = C + 7;
    ULARGE_INTEGER read{};
    ULARGE_INTEGER written{};
    ASSERT_EQ(a->CopyTo(part.Get(), count, &read, &written), S_OK);
    a->Release();
    EXPECT_EQ(read.QuadPart, C + 7);
    EXPECT_EQ(written.QuadPart, C + 7);
    const Bytes whole = Pattern(2 * C + 3, 1);
    EXPECT_EQ(ReadAll(part.Get()), Bytes(whole.begin(), whole.begin() + C + 7));
}

TEST(StorageObjects, AnOpenedFileIsReadOnly)
{
    SparseBytes contents;
    {
        NewFile file;
        ComPtr<IStream> stream = CreateStream(file.root.Get(), L"S");
        WriteAll(stream.Get(), Pattern(10, 1));
        CreateStorage(file.root.Get(), L"D");
        stream.Reset();
        ASSERT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
        contents = file.store->Contents();
    }
    MemoryLockBytes* store = MemoryLockBytes::Create(contents);
    IStorage* opened = nullptr;
    ASSERT_EQ(VSK::OpenCompoundFileReadOnly(store, &opened), S_OK);
    // The opened root holds a reference of its own, and while it lives the store can still be
    // asked for its writes at the end.
    store->Release();
    ComPtr<IStorage> root;
    root.Attach(opened);
    IStream* stream = nullptr;
    IStorage* storage = nullptr;
    EXPECT_EQ(root->CreateStream(L"T", STGM_READWRITE, 0, 0, &stream), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->CreateStorage(L"T", STGM_READWRITE, 0, 0, &storage), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->DestroyElement(L"S"), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->RenameElement(L"S", L"T"), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->SetClass(IID_IStream), STG_E_ACCESSDENIED);
    ASSERT_EQ(root->OpenStream(L"S", nullptr, STGM_READ, 0, &stream), S_OK);
    EXPECT_EQ(stream->Write("x", 1, nullptr), STG_E_ACCESSDENIED);
    ULARGE_INTEGER size{};
    EXPECT_EQ(stream->SetSize(size), STG_E_ACCESSDENIED);
    LARGE_INTEGER move{};
    // Position 11 lies past the 10 bytes, where a seek would have to grow the stream; seeks within
    // the size, such as the one in ReadAll, work.
    move.QuadPart = 11;
    EXPECT_EQ(stream->Seek(move, STREAM_SEEK_SET, nullptr), STG_E_ACCESSDENIED);
    EXPECT_EQ(ReadAll(stream), Pattern(10, 1));
    stream->Release();
    // A commit with nothing to write succeeds and leaves the store untouched.
    EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    EXPECT_EQ(store->Writes(), 0);
}

// A file of format version 21 written byte by byte: 512-byte clusters, 128-byte records.
TEST(StorageObjects, AnOldFormatFileReadsWithItsShortRecords)
{
    constexpr std::uint64_t c = 512;
    // Header plus clusters 2, 3 and 4: 512 + 3 * 512 = 2048 bytes, all zero at first, so only
    // fields other than 0 need to be set.
    Bytes file(512 + 3 * c);
    auto put = [&](std::uint64_t at, std::uint32_t value) { VSK::PutU32(file.data() + at, value); };
    put(128, 21);
    put(132, 512);
    put(152, 9);
    put(156, 64);
    put(164, 0u - 64u);
    put(172, 2);
    const std::u16string root = u"VSKRootStorage";
    for (std::size_t i = 0; i < root.size(); ++i) VSK::PutU16(file.data() + 184 + 2 * i, root[i]);
    put(184 + 72, 3);
    put(184 + 80, 128);
    put(184 + 88, 3);
    put(184 + 140, 1);
    // Map in cluster 2: clusters 2-4 in use on their own, the rest taken as well.
    for (std::uint32_t i = 0; i < 64; ++i) put(512 + 8 * i + 4, i == 0 ? 0x80000000u : 0u);
    // Table in cluster 3: one record.
    const std::uint64_t record = 512 + c;
    // Here the record starts at the first byte of its cluster, without the eight bytes that come
    // before the records in the tables read above. The name is UTF-16 with the low byte first; the
    // high bytes are already 0.
    file[record] = 'O';
    file[record + 2] = 'l';
    file[record + 4] = 'd';
    put(record + 68, 4);
    put(record + 72, 2);
    put(record + 76, 5);
    put(record + 80, 4);
    put(record + 84, 0x1234);
    // Cluster 4 begins at 512 + 2 * 512 = 1536; the record names it and gives five bytes as the
    // size.
    std::copy_n("hello", 5, file.begin() + 512 + 2 * c);
    const Tree tree = ReadTree(SparseBytes(file));
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree.at(L"Old"), Bytes({'h', 'e', 'l', 'l', 'o'}));
}

} // namespace
} // namespace storage_test

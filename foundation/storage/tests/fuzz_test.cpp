// Mutated and cut copies of valid files, from a fixed seed: each is refused with an error or
// reads the same way every time; none crashes, hangs or asks for unbounded memory.

#include <random>

#include <gtest/gtest.h>

#include "foundation/storage/compound_file.h"
#include "platform/com/task_memory.h"
#include "storage_test_support.h"

namespace storage_test {
namespace {

// Bounds the reading loop, so that a mutated size field claiming gigabytes cannot keep a round
// busy. The longest valid stream, Alpha with 3 * C + 17 = 98321 bytes, stays well below it.
constexpr std::uint64_t kReadCap = 256 * 1024;

// Commits twice, because each commit fills one of the two header slots: after the second,
// mutations can hit a current slot and an older one. Between the commits Alpha is overwritten from
// byte 5 and T shrinks from 100 to 60 bytes, so the two states differ in more than the slot.
Bytes BaseFile()
{
    NewFile file;
    {
        ComPtr<IStream> alpha = CreateStream(file.root.Get(), L"Alpha");
        WriteAll(alpha.Get(), Pattern(3 * C + 17, 1));
        ComPtr<IStream> beta = CreateStream(file.root.Get(), L"Beta");
        WriteAll(beta.Get(), Pattern(10, 2));
        ComPtr<IStorage> d = CreateStorage(file.root.Get(), L"D");
        ComPtr<IStream> s = CreateStream(d.Get(), L"S");
        WriteAll(s.Get(), Pattern(C / 2, 3));
        ComPtr<IStorage> e = CreateStorage(d.Get(), L"E");
        ComPtr<IStream> t = CreateStream(e.Get(), L"T");
        WriteAll(t.Get(), Pattern(100, 4));
        EXPECT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
        SeekTo(alpha.Get(), 5);
        WriteAll(alpha.Get(), Pattern(C, 5));
        SetSize(t.Get(), 60);
        EXPECT_EQ(file.root->Commit(STGC_DEFAULT), S_OK);
    }
    // Flatten copies the bytes out, so the result does not depend on the store, which belongs to
    // the local file object.
    return file.store->Contents().Flatten();
}

// Reads what the stream holds, at most kReadCap bytes, in pieces of varying size, moving
// about with seeks; any error ends the reading.
Bytes Exercise(IStream* stream, std::mt19937_64& random)
{
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return {};
    LARGE_INTEGER move{};
    // These moves go back by 0 to 999 bytes and may point before the start of the stream. Their
    // results are ignored: a refusal is as good as a success here.
    for (DWORD origin : {STREAM_SEEK_END, STREAM_SEEK_CUR, STREAM_SEEK_SET}) {
        move.QuadPart = -static_cast<LONGLONG>(random() % 1000);
        stream->Seek(move, origin, nullptr);
    }
    // The + 10 lets the target lie up to 9 bytes past the end, and keeps the divisor above zero
    // for an empty stream.
    move.QuadPart = static_cast<LONGLONG>(random() % (stat.cbSize.QuadPart + 10));
    stream->Seek(move, STREAM_SEEK_SET, nullptr);
    // Back to the start, so that the random moves above have no influence on which bytes are
    // collected.
    move.QuadPart = 0;
    if (FAILED(stream->Seek(move, STREAM_SEEK_SET, nullptr))) return {};
    Bytes bytes;
    std::uint8_t piece[5000];
    while (bytes.size() < kReadCap) {
        ULONG read = 0;
        const auto want = static_cast<ULONG>(1 + random() % sizeof piece);
        // A short read is not a failure, so its bytes are kept; only an error or a read of nothing
        // ends the loop.
        if (FAILED(stream->Read(piece, want, &read)) || read == 0) break;
        bytes.insert(bytes.end(), piece, piece + read);
    }
    EXPECT_EQ(stream->Write(piece, 1, nullptr), STG_E_ACCESSDENIED);
    return bytes;
}

// Goes through one storage and recurses into its children. Errors from enumerating, opening or
// cloning are accepted outcomes in a damaged file; the expectations cover only what must hold
// whatever the damage: refused changes and agreeing readers.
void Walk(IStorage* storage, std::mt19937_64& random, int depth)
{
    EXPECT_EQ(storage->CreateStream(L"new", STGM_CREATE, 0, 0, nullptr), STG_E_INVALIDPOINTER);
    ComPtr<IEnumSTATSTG> entries;
    if (FAILED(storage->EnumElements(0, nullptr, 0, entries.ReleaseAndGetAddressOf()))) return;
    STATSTG stat{};
    ULONG fetched = 0;
    while (entries->Next(1, &stat, &fetched) == S_OK) {
        // The name is copied and the task memory freed at once, so that no later path, such as the
        // continue below, has to free it.
        const std::wstring name = stat.pwcsName;
        CoTaskMemFree(stat.pwcsName);
        if (stat.type == STGTY_STREAM) {
            ComPtr<IStream> first;
            ComPtr<IStream> second;
            if (FAILED(storage->OpenStream(name.c_str(), nullptr, STGM_READ, 0,
                                           first.ReleaseAndGetAddressOf())) ||
                FAILED(first->Clone(second.ReleaseAndGetAddressOf())))
                continue;
            const Bytes once = Exercise(first.Get(), random);
            // The generator runs on from the first call, so the clone is read with other seeks and
            // piece sizes than the original.
            const Bytes again = Exercise(second.Get(), random);
            // The limit ends the descent even if a mutated table makes a storage contain itself.
            // The root has depth 0, so the deepest storage walked has depth 16.
            EXPECT_EQ(once, again) << "two readers of one stream disagree";
        } else if (depth < 16) {
            ComPtr<IStorage> child;
            if (SUCCEEDED(storage->OpenStorage(name.c_str(), nullptr, STGM_READ, nullptr, 0,
                                               child.ReleaseAndGetAddressOf())))
                Walk(child.Get(), random, depth + 1);
        }
        EXPECT_EQ(storage->DestroyElement(name.c_str()), STG_E_ACCESSDENIED);
    }
}

// Makes one to four edits and then, one time in five, cuts the file. The file must be longer than
// 512 bytes, since the offsets are worked out by subtracting from its size without a check.
void Mutate(Bytes& file, std::mt19937_64& random)
{
    // Values at the edges of signed and unsigned range, with and without the top bit that the map
    // and end clusters use as a flag. 4096 and 8192 are valid map entry counts, and 0xFFFFF000 is
    // 0 - 4096, the check word belonging to the first.
    static const std::uint32_t kValues[] = {0, 1, 2, 3, 7, 0x7FFFFFFF, 0x80000000, 0x80000002,
                                            0xFFFFFFFF, 4095, 4096, 8192, 0xFFFFF000};
    const int count = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < count; ++i) {
        std::uint64_t offset = 0;
        // Aims at the 512-byte header, at the first 1200 bytes of a cluster, where tables and maps
        // begin, or anywhere. Uniform offsets alone would mostly land in stream data, which no
        // check looks at.
        switch (random() % 3) {
        case 0: offset = random() % 512; break;
        case 1: offset = 512 + (random() % ((file.size() - 512) / C + 1)) * C + random() % 1200; break;
        default: offset = random() % file.size(); break;
        }
        // Leaves room for a four-byte value. The second case needs this too, as its last cluster
        // number can start right at the end of the file.
        offset = std::min<std::uint64_t>(offset, file.size() - 4);
        switch (random() % 3) {
        case 0: file[offset] ^= static_cast<std::uint8_t>(1u << (random() % 8)); break;
        case 1: file[offset] = static_cast<std::uint8_t>(random()); break;
        default: {
            const std::uint32_t value = random() % 2 == 0 ? kValues[random() % std::size(kValues)]
                                                           : static_cast<std::uint32_t>(random() % 40);
            // Rounding down hits a whole 32-bit field and cannot pass the end: 1027 becomes 1024.
            // The bytes go in lowest first, so 0x80000002 is stored as 02 00 00 80.
            offset &= ~std::uint64_t{3};
            for (int b = 0; b < 4; ++b) file[offset + b] = static_cast<std::uint8_t>(value >> (8 * b));
        }
        }
    }
    // A third of the cuts leave fewer than 700 bytes, so they end inside the header or shortly
    // after it; the length may also be 0.
    if (random() % 5 == 0) file.resize(random() % 3 == 0 ? random() % 700 : random() % file.size());
}

TEST(CompoundFileFuzz, MutatedAndCutFilesAreRefusedOrReadConsistently)
{
    const Bytes base = BaseFile();
    // If the unchanged file could not be read, the refusals counted below would prove nothing.
    ASSERT_NO_THROW(ReadTree(SparseBytes(base)));
    // One generator serves all rounds, and Walk draws from it as well, so a failing round can be
    // repeated only by running the rounds before it.
    std::mt19937_64 random(20261212);
    int opened = 0;
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes file = base;
        Mutate(file, random);
        MemoryLockBytes* store = MemoryLockBytes::Create(SparseBytes(file));
        IStorage* root = nullptr;
        VSK::String reason;
        const HRESULT hr = VSK::OpenCompoundFileReadOnly(store, &root, &reason);
        // Gives up the creator's reference at once; from here on the store lives only as long as
        // something else holds it.
        store->Release();
        if (FAILED(hr)) {
            EXPECT_EQ(root, nullptr);
            ++refused;
            continue;
        }
        ++opened;
        Walk(root, random, 0);
        EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        // Zero shows that the walk left no reference to the root behind.
        EXPECT_EQ(root->Release(), 0u);
        // Stops at the first bad round, so that the message names the one that failed.
        if (HasFailure()) {
            ADD_FAILURE() << "round " << round;
            break;
        }
    }
    // Both outcomes occur: the mutations reach the checks and pass them too.
    EXPECT_GT(opened, 100);
    EXPECT_GT(refused, 100);
}

} // namespace
} // namespace storage_test

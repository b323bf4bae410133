/*
 * Gives the storage tests a compound file in memory, test data that varies with its position, and
 * readers that turn a file into a map from path to bytes. The creating, writing and seeking
 * helpers record a failure with EXPECT and go on, while the readers throw, so that no partial
 * result is returned. Reading a tree from raw contents opens them as a new read-only file and then
 * walks it like an open root, so it sees what was committed and nothing that open objects still
 * hold.
 */
#include "storage_test_support.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "foundation/storage/compound_file.h"
#include "foundation/storage/layout.h"
#include "platform/com/task_memory.h"

namespace storage_test {

NewFile::NewFile() : store(MemoryLockBytes::Create())
{
    IStorage* created = nullptr;
    EXPECT_EQ(VSK::CreateCompoundFile(store, &created), S_OK);
    root.Attach(created);
}

NewFile::~NewFile()
{
    // Members are destroyed only after this body, so the root is let go by hand before the
    // reference to the store that the constructor kept.
    root.Reset();
    store->Release();
}

Bytes Pattern(std::size_t size, std::uint8_t seed)
{
    // The step of 7 repeats after 256 bytes; i >> 9 adds one per 512, so neighbouring blocks of
    // that size differ: with seed 1, byte 0 is 1 and byte 512 is 2.
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 9));
    return bytes;
}

ComPtr<IStream> CreateStream(IStorage* storage, const wchar_t* name)
{
    ComPtr<IStream> stream;
    EXPECT_EQ(storage->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                    0, 0, stream.ReleaseAndGetAddressOf()),
              S_OK);
    return stream;
}

ComPtr<IStorage> CreateStorage(IStorage* storage, const wchar_t* name)
{
    ComPtr<IStorage> child;
    EXPECT_EQ(storage->CreateStorage(name, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                     child.ReleaseAndGetAddressOf()),
              S_OK);
    return child;
}

void WriteAll(IStream* stream, const Bytes& bytes)
{
    ULONG written = 0;
    EXPECT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), S_OK);
    EXPECT_EQ(written, bytes.size());
}

void SeekTo(IStream* stream, std::uint64_t position)
{
    LARGE_INTEGER move{};
    move.QuadPart = static_cast<LONGLONG>(position);
    EXPECT_EQ(stream->Seek(move, STREAM_SEEK_SET, nullptr), S_OK);
}

void SetSize(IStream* stream, std::uint64_t size)
{
    ULARGE_INTEGER value{};
    value.QuadPart = size;
    EXPECT_EQ(stream->SetSize(value), S_OK);
}

Bytes ReadAll(IStream* stream)
{
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) throw std::runtime_error("stream Stat failed");
    SeekTo(stream, 0);
    Bytes bytes(stat.cbSize.QuadPart);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ULONG read = 0;
        const auto want = static_cast<ULONG>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        if (FAILED(stream->Read(bytes.data() + done, want, &read))) throw std::runtime_error("Read failed");
        // A read of 0 bytes before the size is reached would repeat without end, so it throws.
        if (read == 0) throw std::runtime_error("stream shorter than its size");
        done += read;
    }
    return bytes;
}

namespace {

void ReadInto(IStorage* storage, const std::wstring& prefix, Tree& tree)
{
    ComPtr<IEnumSTATSTG> entries;
    if (FAILED(storage->EnumElements(0, nullptr, 0, entries.ReleaseAndGetAddressOf())))
        throw std::runtime_error("EnumElements failed");
    STATSTG stat{};
    ULONG fetched = 0;
    while (entries->Next(1, &stat, &fetched) == S_OK && fetched == 1) {
        // Copied first, because the name belongs to this caller and is freed right after.
        const std::wstring name = stat.pwcsName;
        CoTaskMemFree(stat.pwcsName);
        if (stat.type == STGTY_STREAM) {
            ComPtr<IStream> stream;
            if (FAILED(storage->OpenStream(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                           0, stream.ReleaseAndGetAddressOf())))
                throw std::runtime_error("OpenStream failed");
            tree[prefix + name] = ReadAll(stream.Get());
        } else {
            ComPtr<IStorage> child;
            if (FAILED(storage->OpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                            nullptr, 0, child.ReleaseAndGetAddressOf())))
                throw std::runtime_error("OpenStorage failed");
            // The trailing slash keeps a storage apart from a stream of the same name and lets an
            // empty storage appear in the tree.
            tree[prefix + name + L"/"] = {};
            ReadInto(child.Get(), prefix + name + L"/", tree);
        }
    }
}

} // namespace

Tree ReadTree(IStorage* storage)
{
    Tree tree;
    ReadInto(storage, L"", tree);
    return tree;
}

Tree ReadTree(const SparseBytes& contents)
{
    MemoryLockBytes* store = MemoryLockBytes::Create(contents);
    IStorage* opened = nullptr;
    VSK::String reason;
    const HRESULT hr = VSK::OpenCompoundFileReadOnly(store, &opened, &reason);
    // A successful open took its own reference, so this one can go before the result is checked,
    // and a refusal leaves nothing to clean up.
    store->Release();
    if (FAILED(hr)) throw std::runtime_error(std::string("refused: ") + reason.MakeNarrowCopy());
    ComPtr<IStorage> root;
    root.Attach(opened);
    return ReadTree(root.Get());
}

std::uint32_t U32At(const SparseBytes& contents, std::uint64_t offset)
{
    std::uint8_t bytes[4] = {};
    contents.Read(offset, bytes, 4);
    return VSK::GetU32(bytes);
}

} // namespace storage_test

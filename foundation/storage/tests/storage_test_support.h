#pragma once

// Helpers of the storage tests: files over the memory store, whole streams, and the tree of
// a file as plain values.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "memory_lock_bytes.h"
#include "platform/com/com_ptr.h"
#include "platform/com/storage.h"

namespace storage_test {

using Bytes = std::vector<std::uint8_t>;

// A cluster's size, and where a cluster (numbered from 2) starts in a file of 32 KiB clusters.
inline constexpr std::uint64_t C = 32768;
inline constexpr std::uint64_t ClusterAt(std::uint32_t cluster) { return 512 + (cluster - 2) * C; }

// Path (storages separated by '/', a storage's own path ending in '/') to stream contents;
// a storage maps to no bytes.
using Tree = std::map<std::wstring, Bytes>;

struct NewFile {
    NewFile();
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    MemoryLockBytes* store;
    ComPtr<IStorage> root;
};

Bytes Pattern(std::size_t size, std::uint8_t seed);
ComPtr<IStream> CreateStream(IStorage* storage, const wchar_t* name);
ComPtr<IStorage> CreateStorage(IStorage* storage, const wchar_t* name);
void WriteAll(IStream* stream, const Bytes& bytes);
Bytes ReadAll(IStream* stream);
void SeekTo(IStream* stream, std::uint64_t position);
void SetSize(IStream* stream, std::uint64_t size);

// The committed state of the bytes as a read-only file sees it; throws std::runtime_error
// with the reason when the file is refused.
Tree ReadTree(const SparseBytes& contents);
Tree ReadTree(IStorage* storage);

std::uint32_t U32At(const SparseBytes& contents, std::uint64_t offset);

} // namespace storage_test

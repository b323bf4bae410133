// A compound file of any bytes, opened read-only: refused, or a tree whose elements read
// consistently. A tree read in full, written again as a new compound file and committed,
// reopens to the same tree.
#include "foundation/storage/compound_file.h"
#include "foundation/storage/tests/memory_lock_bytes.h"
#include "fuzz/property.h"
#include "platform/com/com_ptr.h"
#include "platform/com/task_memory.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using storage_test::MemoryLockBytes;
using storage_test::SparseBytes;

// The most stream bytes one input reads: a header may claim streams far beyond its file.
constexpr std::uint64_t ReadBudget = 1 << 20;

struct Element {
    std::wstring name;
    DWORD type = 0;
    std::vector<std::uint8_t> bytes;
    std::vector<Element> children;

    bool operator==(const Element&) const = default;
};

// Reads a stream in full; false when it fails or would exceed the budget.
bool ReadStream(IStream* stream, std::vector<std::uint8_t>& bytes, std::uint64_t& budget)
{
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.QuadPart > budget) return false;
    budget -= stat.cbSize.QuadPart;
    bytes.resize(stat.cbSize.QuadPart);
    ULONG read = 0;
    if (FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read))) return false;
    fuzz::require(read == bytes.size(), "a stream holds the bytes its size says");
    return true;
}

// The tree below `storage`, children in name order; false when any part cannot be read.
bool ReadTree(IStorage* storage, Element& element, std::uint64_t& budget)
{
    ComPtr<IEnumSTATSTG> entries;
    if (FAILED(storage->EnumElements(0, nullptr, 0, entries.ReleaseAndGetAddressOf()))) return false;
    STATSTG stat{};
    ULONG fetched = 0;
    while (entries->Next(1, &stat, &fetched) == S_OK && fetched == 1) {
        Element child{stat.pwcsName, stat.type, {}, {}};
        CoTaskMemFree(stat.pwcsName);
        if (child.type == STGTY_STREAM) {
            ComPtr<IStream> stream;
            if (FAILED(storage->OpenStream(child.name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                           stream.ReleaseAndGetAddressOf())) ||
                !ReadStream(stream.Get(), child.bytes, budget))
                return false;
        } else if (child.type == STGTY_STORAGE) {
            ComPtr<IStorage> inner;
            if (FAILED(storage->OpenStorage(child.name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                            inner.ReleaseAndGetAddressOf())) ||
                !ReadTree(inner.Get(), child, budget))
                return false;
        } else {
            return false;
        }
        element.children.push_back(std::move(child));
    }
    std::sort(element.children.begin(), element.children.end(),
              [](const Element& a, const Element& b) { return a.name < b.name; });
    return true;
}

bool ReadFile(MemoryLockBytes* store, Element& root)
{
    ComPtr<IStorage> storage;
    if (FAILED(VSK::OpenCompoundFileReadOnly(store, storage.ReleaseAndGetAddressOf()))) return false;
    std::uint64_t budget = ReadBudget;
    return ReadTree(storage.Get(), root, budget);
}

// Writes the children of `element` into `storage`; false when the writer refuses one.
bool WriteTree(IStorage* storage, const Element& element)
{
    // Without STGM_CREATE: a name the reader let through twice is refused, not replaced.
    constexpr DWORD mode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    for (const Element& child : element.children) {
        if (child.type == STGTY_STREAM) {
            ComPtr<IStream> stream;
            ULONG written = 0;
            if (FAILED(storage->CreateStream(child.name.c_str(), mode, 0, 0, stream.ReleaseAndGetAddressOf())) ||
                FAILED(stream->Write(child.bytes.data(), static_cast<ULONG>(child.bytes.size()), &written)))
                return false;
            fuzz::require(written == child.bytes.size(), "a stream takes every byte written");
        } else {
            ComPtr<IStorage> inner;
            if (FAILED(storage->CreateStorage(child.name.c_str(), mode, 0, 0, inner.ReleaseAndGetAddressOf())) ||
                !WriteTree(inner.Get(), child))
                return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryLockBytes* const input = MemoryLockBytes::Create(SparseBytes(std::vector<std::uint8_t>(data, data + size)));
    Element tree;
    const bool readable = ReadFile(input, tree);
    if (readable) {
        Element again;
        fuzz::require(ReadFile(input, again) && again == tree, "a file reads the same way twice");
    }
    input->Release();
    if (!readable) return 0;

    MemoryLockBytes* const copy = MemoryLockBytes::Create();
    bool written = false;
    {
        ComPtr<IStorage> root;
        // Names the writer refuses (the reader is more lenient) leave nothing to compare.
        written = SUCCEEDED(VSK::CreateCompoundFile(copy, root.ReleaseAndGetAddressOf())) &&
                  WriteTree(root.Get(), tree) && SUCCEEDED(root->Commit(STGC_DEFAULT));
    }
    if (written) {
        Element reopened;
        fuzz::require(ReadFile(copy, reopened), "a committed copy reopens and reads in full");
        fuzz::require(reopened == tree, "a committed copy reopens to the same tree");
    }
    copy->Release();
    return 0;
}

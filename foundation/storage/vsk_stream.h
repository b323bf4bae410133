#pragma once

// A stream of a compound file: its own cursor over an entry that other objects may share.

#include <atomic>

#include "foundation/storage/chain_stream.h"

namespace VSK {

class VSKStorage;

class VSKStream final : public IVSKStream {
public:
    // One reference, for the caller; the entry's open count rises and the parent storage
    // gains a reference.
    VSKStream(VSKStorage& parent, Element& element);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override;
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    HRESULT SetSize(ULARGE_INTEGER size) override;
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written) override;
    HRESULT Commit(DWORD flags) override;
    HRESULT Revert() override;
    HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) override;
    HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) override;
    HRESULT Stat(STATSTG* stat, DWORD flags) override;
    HRESULT Clone(IStream** clone) override;
    HRESULT DirectAddress(ULONGLONG position, ULONG length, BYTE** address) override;
    HRESULT QueryLockBytesValue(ULONG_PTR* value) override;
    HRESULT GetLockBytes(ILockBytes** store) override;

private:
    ~VSKStream();

    std::atomic<ULONG> m_refs{1};
    VSKStorage& m_parent;
    StorageAllocator& m_file;
    ChainStream m_chain;
};

} // namespace VSK

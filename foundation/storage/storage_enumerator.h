#pragma once

// The entries of a storage as they stood when the enumerator was made.

#include <atomic>
#include <mutex>
#include <vector>

#include "foundation/storage/entry_stat.h"
#include "platform/com/storage.h"

namespace VSK {

class StorageEnumerator final : public IEnumSTATSTG {
public:
    // Holds a reference to `storage` for its whole life.
    StorageEnumerator(IStorage& storage, std::recursive_mutex& mutex,
                      std::vector<EntrySnapshot> entries);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Next(ULONG count, STATSTG* elements, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumSTATSTG** clone) override;

private:
    ~StorageEnumerator();

    std::atomic<ULONG> m_refs{1};
    IStorage& m_storage;
    std::recursive_mutex& m_mutex;
    std::vector<EntrySnapshot> m_entries;
    std::size_t m_position = 0;
};

} // namespace VSK

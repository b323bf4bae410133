/*
 * Hands out a storage's entries from a list fixed at construction. Next and Skip share one cursor,
 * m_position, and move it under the mutex passed in by the creator. The object starts with one
 * reference, which belongs to its creator, and deletes itself when the last one is released; only
 * then does it let go of the storage.
 */
#include "foundation/storage/storage_enumerator.h"

#include "foundation/storage/com_guard.h"
#include "platform/com/query_interface.h"
#include "platform/com/task_memory.h"

namespace VSK {

StorageEnumerator::StorageEnumerator(IStorage& storage, std::recursive_mutex& mutex,
                                     std::vector<EntrySnapshot> entries)
    : m_storage(storage), m_mutex(mutex), m_entries(std::move(entries))
{
    m_storage.AddRef();
}

StorageEnumerator::~StorageEnumerator() { m_storage.Release(); }

HRESULT StorageEnumerator::QueryInterface(REFIID iid, void** object)
{
    static const InterfaceEntry table[] = {
        make_interface_entry<StorageEnumerator, IEnumSTATSTG>(IID_IEnumSTATSTG),
    };
    return query_interface_from_table(this, table, iid, object);
}

ULONG StorageEnumerator::AddRef() { return ++m_refs; }

ULONG StorageEnumerator::Release()
{
    const ULONG count = --m_refs;
    if (count == 0) delete this;
    return count;
}

HRESULT StorageEnumerator::Next(ULONG count, STATSTG* elements, ULONG* fetched)
{
    if (fetched != nullptr) *fetched = 0;
    if (elements == nullptr && count > 0) return STG_E_INVALIDPOINTER;
    return Guarded(m_mutex, [&] {
        ULONG done = 0;
        for (; done < count && m_position < m_entries.size(); ++done) {
            const HRESULT hr = FillStat(m_entries[m_position], &elements[done], STATFLAG_DEFAULT);
            // Names already filled in reach the caller only if the whole call succeeds. When the
            // third entry fails, the first two names are freed and the cursor steps back by two,
            // so the same call can be repeated; `fetched` stays 0.
            if (FAILED(hr)) {
                for (ULONG i = 0; i < done; ++i) CoTaskMemFree(elements[i].pwcsName);
                m_position -= done;
                return hr;
            }
            ++m_position;
        }
        if (fetched != nullptr) *fetched = done;
        return done == count ? S_OK : S_FALSE;
    });
}

HRESULT StorageEnumerator::Skip(ULONG count)
{
    return Guarded(m_mutex, [&] {
        const std::size_t left = m_entries.size() - m_position;
        const std::size_t skipped = std::min<std::size_t>(count, left);
        m_position += skipped;
        return skipped == count ? S_OK : S_FALSE;
    });
}

HRESULT StorageEnumerator::Reset() { return E_NOTIMPL; }

HRESULT StorageEnumerator::Clone(IEnumSTATSTG** clone)
{
    if (clone != nullptr) *clone = nullptr;
    return E_NOTIMPL;
}

} // namespace VSK

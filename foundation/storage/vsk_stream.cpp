/*
 * Gives callers a counted COM stream over one entry of a storage, with reading, writing and
 * seeking done by a chain object that holds the cursor. Several streams may share an entry, each
 * with its own cursor. Calls on the chain run under the file's mutex, and changes are noted in the
 * parent storage's change record, so it is the parent's commit that saves the entry.
 */
#include "foundation/storage/vsk_stream.h"

#include <vector>

#include "foundation/storage/com_guard.h"
#include "foundation/storage/entry_stat.h"
#include "foundation/storage/vsk_storage.h"
#include "platform/com/query_interface.h"

namespace VSK {

VSKStream::VSKStream(VSKStorage& parent, Element& element)
    : m_parent(parent), m_file(parent.File()), m_chain(parent.File(), element, &parent.Changes())
{
    ++element.openCount;
    m_parent.AddRef();
}

// The count drops under the lock, but the parent is released after it: that may be the parent's
// last reference, which commits and can free the file along with its mutex.
VSKStream::~VSKStream()
{
    {
        std::lock_guard lock(m_file.Mutex());
        --m_chain.GetElement().openCount;
    }
    m_parent.Release();
}

HRESULT VSKStream::QueryInterface(REFIID iid, void** object)
{
    static const InterfaceEntry table[] = {
        make_interface_entry<VSKStream, IStream>(IID_IStream),
        make_interface_entry<VSKStream, IVSKStream>(IID_IVSKStream),
    };
    return query_interface_from_table(this, table, iid, object);
}

ULONG VSKStream::AddRef() { return ++m_refs; }

ULONG VSKStream::Release()
{
    const ULONG count = --m_refs;
    // Unlike a storage, a stream commits nothing when it goes; the parent, which it has kept alive
    // until now, does that later.
    if (count == 0) delete this;
    return count;
}

HRESULT VSKStream::Read(void* buffer, ULONG count, ULONG* read)
{
    if (read != nullptr) *read = 0;
    if (buffer == nullptr && count > 0) return STG_E_INVALIDPOINTER;
    return Guarded(m_file.Mutex(), [&] { return m_chain.Read(buffer, count, read); });
}

HRESULT VSKStream::Write(const void* buffer, ULONG count, ULONG* written)
{
    if (written != nullptr) *written = 0;
    if (buffer == nullptr && count > 0) return STG_E_INVALIDPOINTER;
    return Guarded(m_file.Mutex(), [&] { return m_chain.Write(buffer, count, written); });
}

HRESULT VSKStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition)
{
    return Guarded(m_file.Mutex(), [&] {
        ULONGLONG position = 0;
        const HRESULT hr = m_chain.Seek(move.QuadPart, origin, &position);
        if (newPosition != nullptr && SUCCEEDED(hr)) newPosition->QuadPart = position;
        return hr;
    });
}

HRESULT VSKStream::SetSize(ULARGE_INTEGER size)
{
    return Guarded(m_file.Mutex(), [&] { return m_chain.SetSize(size.QuadPart); });
}

// Copies from the current cursor in pieces of one cluster: with 32768-byte clusters, 70000 bytes
// go as 32768, 32768 and 4464. A source that ends early still gives S_OK, so the totals, which are
// filled in on failure too, tell how much went through. The lock is held while the target writes,
// and a target in the same file takes it again.
HRESULT VSKStream::CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                          ULARGE_INTEGER* written)
{
    if (target == nullptr) return STG_E_INVALIDPOINTER;
    return Guarded(m_file.Mutex(), [&] {
        std::vector<std::uint8_t> buffer(m_file.ClusterSize());
        ULONGLONG totalRead = 0;
        ULONGLONG totalWritten = 0;
        HRESULT hr = S_OK;
        while (totalRead < count.QuadPart) {
            const auto want = static_cast<ULONG>(
                std::min<ULONGLONG>(buffer.size(), count.QuadPart - totalRead));
            ULONG got = 0;
            hr = m_chain.Read(buffer.data(), want, &got);
            totalRead += got;
            if (FAILED(hr) || got == 0) break;
            ULONG put = 0;
            hr = target->Write(buffer.data(), got, &put);
            totalWritten += put;
            if (FAILED(hr) || put == 0) break;
        }
        if (read != nullptr) read->QuadPart = totalRead;
        if (written != nullptr) written->QuadPart = totalWritten;
        return FAILED(hr) ? hr : S_OK;
    });
}

// Nothing is written here; the entry reaches the file when the parent storage commits.
HRESULT VSKStream::Commit(DWORD) { return S_OK; }

HRESULT VSKStream::Revert() { return E_NOTIMPL; }

HRESULT VSKStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }

HRESULT VSKStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }

HRESULT VSKStream::Stat(STATSTG* stat, DWORD flags)
{
    return Guarded(m_file.Mutex(),
                   [&] { return FillStat(EntrySnapshot(m_chain.GetElement()), stat, flags); });
}

HRESULT VSKStream::Clone(IStream** clone)
{
    if (clone == nullptr) return STG_E_INVALIDPOINTER;
    *clone = nullptr;
    return Guarded(m_file.Mutex(), [&] {
        // The clone shares the entry but starts with a copy of this cursor, and the two move
        // independently from then on. Its constructor takes its own open count and parent
        // reference.
        auto* copy = new VSKStream(m_parent, m_chain.GetElement());
        copy->m_chain.SetCursor(m_chain.Cursor(), m_chain.Stamp());
        *clone = copy;
        return S_OK;
    });
}

HRESULT VSKStream::DirectAddress(ULONGLONG position, ULONG length, BYTE** address)
{
    return Guarded(m_file.Mutex(),
                   [&] { return m_chain.DirectAddress(position, length, address); });
}

HRESULT VSKStream::QueryLockBytesValue(ULONG_PTR* value)
{
    return m_parent.QueryLockBytesValue(value);
}

HRESULT VSKStream::GetLockBytes(ILockBytes** store) { return m_parent.GetLockBytes(store); }

} // namespace VSK

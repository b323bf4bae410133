/*
 * Keeps a file's bytes in memory behind ILockBytes and can make writes fail at a chosen point.
 * SparseBytes maps page-aligned offsets to 4096-byte pages; a page that is absent reads as zeros,
 * and the size is held separately from the pages. MemoryLockBytes holds two of these: writes and
 * size changes go to the current contents, and Flush copies them whole to the flushed state, which
 * is what remains after a crash that loses unflushed writes. The count of successful writes
 * decides when a planned failure takes place.
 */
#include "memory_lock_bytes.h"

#include <algorithm>
#include <cstring>

#include "platform/com/storage.h"
#include "platform/com/task_memory.h"

namespace storage_test {

SparseBytes::SparseBytes(const std::vector<std::uint8_t>& flat)
{
    Write(0, flat.data(), static_cast<std::uint32_t>(flat.size()));
}

std::uint32_t SparseBytes::Read(std::uint64_t offset, void* buffer, std::uint32_t count) const
{
    // At or past the end nothing is read and the buffer stays untouched. Without this test the
    // subtraction below would wrap around.
    if (offset >= m_size) return 0;
    const auto total = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, m_size - offset));
    auto* out = static_cast<std::uint8_t*>(buffer);
    for (std::uint32_t done = 0; done < total;) {
        const std::uint64_t at = offset + done;
        const std::uint64_t inPage = at % kPage;
        // Each piece ends at a page border at the latest: 10 bytes from offset 4090 are read as 6
        // and then 4.
        const auto piece = static_cast<std::uint32_t>(std::min<std::uint64_t>(kPage - inPage, total - done));
        const auto page = m_pages.find(at - inPage);
        if (page == m_pages.end())
            std::memset(out + done, 0, piece);
        else
            std::memcpy(out + done, page->second.data() + inPage, piece);
        done += piece;
    }
    return total;
}

void SparseBytes::Write(std::uint64_t offset, const void* buffer, std::uint32_t count)
{
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    for (std::uint32_t done = 0; done < count;) {
        const std::uint64_t at = offset + done;
        const std::uint64_t inPage = at % kPage;
        const auto piece = static_cast<std::uint32_t>(std::min<std::uint64_t>(kPage - inPage, count - done));
        // The index creates a missing page, and resize fills it with zeros; on a page that already
        // exists resize changes nothing.
        std::vector<std::uint8_t>& page = m_pages[at - inPage];
        page.resize(kPage);
        std::memcpy(page.data() + inPage, in + done, piece);
        done += piece;
    }
    // A write past the end extends the file, and the gap reads as zeros because it has no pages or
    // only cleared bytes.
    m_size = std::max(m_size, offset + count);
}

void SparseBytes::Resize(std::uint64_t size)
{
    if (size < m_size) {
        // Drops the pages that start at or after the new size. For size 5000 that is from 8192 on;
        // the page at 4096 stays and is cleared from its byte 904, so that growing the file again
        // shows zeros and not the old bytes.
        m_pages.erase(m_pages.lower_bound((size + kPage - 1) / kPage * kPage), m_pages.end());
        const std::uint64_t inPage = size % kPage;
        const auto page = m_pages.find(size - inPage);
        if (inPage != 0 && page != m_pages.end())
            std::fill(page->second.begin() + inPage, page->second.end(), 0);
    }
    m_size = size;
}

std::vector<std::uint8_t> SparseBytes::Flatten() const
{
    std::vector<std::uint8_t> flat(m_size);
    Read(0, flat.data(), static_cast<std::uint32_t>(m_size));
    return flat;
}

// m_flushed is copied from the member, not from the moved-from parameter, which relies on
// m_contents being declared first.
MemoryLockBytes::MemoryLockBytes(SparseBytes contents)
    : m_contents(std::move(contents)), m_flushed(m_contents)
{
}

MemoryLockBytes* MemoryLockBytes::Create(SparseBytes contents)
{
    return new MemoryLockBytes(std::move(contents));
}

HRESULT MemoryLockBytes::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_ILockBytes) return E_NOINTERFACE;
    AddRef();
    *object = static_cast<ILockBytes*>(this);
    return S_OK;
}

ULONG MemoryLockBytes::AddRef() { return ++m_refs; }

ULONG MemoryLockBytes::Release()
{
    // The count is kept in a local because the object may be gone by the time it is returned.
    const ULONG count = --m_refs;
    if (count == 0) delete this;
    return count;
}

// Reading goes on after a stop, and a short read still returns S_OK, with the smaller count in
// read.
HRESULT MemoryLockBytes::ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG count, ULONG* read)
{
    const ULONG got = m_contents.Read(offset.QuadPart, buffer, count);
    if (read != nullptr) *read = got;
    return S_OK;
}

HRESULT MemoryLockBytes::WriteAt(ULARGE_INTEGER offset, const void* buffer, ULONG count,
                                 ULONG* written)
{
    if (written != nullptr) *written = 0;
    if (Stopped()) return STG_E_WRITEFAULT;
    // Fails once: with FailWriteAfter(2) the third write fails and the fourth succeeds. The reset
    // is needed because a failed write is not counted, so the same comparison would hold again.
    // Since m_writes is never negative, -1 matches nothing.
    if (m_writes == m_failAfter) {
        m_failAfter = -1;
        return STG_E_WRITEFAULT;
    }
    m_contents.Write(offset.QuadPart, buffer, count);
    ++m_writes;
    if (written != nullptr) *written = count;
    return S_OK;
}

HRESULT MemoryLockBytes::Flush()
{
    if (Stopped()) return STG_E_WRITEFAULT;
    m_flushed = m_contents;
    ++m_flushes;
    return S_OK;
}

HRESULT MemoryLockBytes::SetSize(ULARGE_INTEGER size)
{
    if (Stopped()) return STG_E_WRITEFAULT;
    m_contents.Resize(size.QuadPart);
    return S_OK;
}

// Nothing is locked; both calls just report success.
HRESULT MemoryLockBytes::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return S_OK; }

HRESULT MemoryLockBytes::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return S_OK; }

HRESULT MemoryLockBytes::Stat(STATSTG* stat, DWORD flags)
{
    std::memset(stat, 0, sizeof *stat);
    if ((flags & STATFLAG_NONAME) == 0) {
        static const wchar_t name[] = L"memory";
        // sizeof counts the terminating null as well. The caller frees the name with
        // CoTaskMemFree.
        stat->pwcsName = static_cast<OLECHAR*>(CoTaskMemAlloc(sizeof name));
        std::memcpy(stat->pwcsName, name, sizeof name);
    }
    stat->type = STGTY_LOCKBYTES;
    stat->cbSize.QuadPart = m_contents.Size();
    return S_OK;
}

} // namespace storage_test

/*
 * Implements IStream over a global memory block. CreateStreamOnHGlobal wraps the block in a Bytes
 * object and gives that to a MemoryStream, whose calls turn its position into an offset and reach
 * the locked block through Bytes. Clones hold the same Bytes, so they see each other's writes and
 * size changes, while each keeps its own position. An owned block is freed when the last stream
 * sharing it goes.
 */
#include "platform/com/memory_stream.h"

#include "platform/com/interlocked.h"
#include "platform/com/query_interface.h"
#include "platform/win32/global_memory.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace {

// As on the real platform, a memory stream's size and positions fit in 32 bits.
constexpr ULONGLONG LargestSize = std::numeric_limits<ULONG>::max();
constexpr ULONG CopyChunk = 64 * 1024;

// The global memory block the stream's bytes live in, shared by its clones. The stream's size
// is its own: the block may be larger.
class Bytes {
public:
    Bytes(HGLOBAL block, bool free_on_release)
        : m_block(block), m_free(free_on_release), m_size(GlobalSize(block))
    {
    }
    ~Bytes()
    {
        if (m_free) GlobalFree(m_block);
    }
    // A copy would free the same block a second time.
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;

    HGLOBAL block() const { return m_block; }
    ULONGLONG size() const { return m_size; }
    // False when the block cannot grow. Growth reads as zeros.
    bool resize(ULONGLONG size)
    {
        // Shrinking only lowers m_size and leaves the block as it is. Growing may move the data,
        // so the address is taken afresh by GlobalLock on each access and not kept.
        if (size > GlobalSize(m_block) && GlobalReAlloc(m_block, size, GMEM_MOVEABLE) == nullptr)
            return false;
        if (size > m_size) {
            // Needed even when the block already had room: after a shrink from 100 to 40 the old
            // bytes are still there, and growing to 60 clears 40 to 59.
            std::memset(static_cast<BYTE*>(GlobalLock(m_block)) + m_size, 0, size - m_size);
            GlobalUnlock(m_block);
        }
        m_size = size;
        return true;
    }
    // Checks no bounds: Read and CopyTo clip the count to the size beforehand, as Write grows the
    // stream before it calls write.
    void read(ULONGLONG offset, void* buffer, ULONG count) const
    {
        std::memcpy(buffer, static_cast<const BYTE*>(GlobalLock(m_block)) + offset, count);
        GlobalUnlock(m_block);
    }
    void write(ULONGLONG offset, const void* buffer, ULONG count)
    {
        std::memcpy(static_cast<BYTE*>(GlobalLock(m_block)) + offset, buffer, count);
        GlobalUnlock(m_block);
    }

private:
    HGLOBAL m_block;
    bool m_free;
    ULONGLONG m_size;
};

class MemoryStream final : public IStream {
public:
    explicit MemoryStream(std::shared_ptr<Bytes> bytes, ULONGLONG position = 0)
        : m_bytes(std::move(bytes)), m_position(position)
    {
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        // IStream stands first because the first entry also answers IID_IUnknown.
        static constexpr std::array table = {
            make_interface_entry<MemoryStream, IStream>(IID_IStream),
            make_interface_entry<MemoryStream, ISequentialStream>(IID_ISequentialStream),
        };
        return query_interface_from_table(this, table, iid, object);
    }
    ULONG AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
    ULONG Release() override
    {
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override
    {
        // Cleared first so that a failing call reports zero bytes too.
        if (read != nullptr) *read = 0;
        if (buffer == nullptr && count > 0) return STG_E_INVALIDPOINTER;
        const ULONG taken = Available(count);
        if (taken > 0) m_bytes->read(m_position, buffer, taken);
        m_position += taken;
        if (read != nullptr) *read = taken;
        return S_OK;
    }

    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override
    {
        if (written != nullptr) *written = 0;
        // An empty write leaves before the resize, so it does not extend the stream even when the
        // position lies past the end.
        if (count == 0) return S_OK;
        if (buffer == nullptr) return STG_E_INVALIDPOINTER;
        // Added in 64 bits so the sum cannot wrap past the check: 4294967290 + 10 gives
        // 4294967300, above the limit of 4294967295.
        const ULONGLONG end = m_position + count;
        if (end > LargestSize) return STG_E_MEDIUMFULL;
        // With size 10, position 20 and 5 bytes, resize makes the size 25 and zeroes 10 to 24; the
        // write then fills 20 to 24, so the gap reads as zeros.
        if (end > m_bytes->size() && !m_bytes->resize(end)) return STG_E_MEDIUMFULL;
        m_bytes->write(m_position, buffer, count);
        m_position = end;
        if (written != nullptr) *written = count;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        LONGLONG base = 0;
        switch (origin) {
        case STREAM_SEEK_SET: break;
        case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(m_position); break;
        case STREAM_SEEK_END: base = static_cast<LONGLONG>(m_bytes->size()); break;
        default: return STG_E_INVALIDFUNCTION;
        }
        LONGLONG target = 0;
        // The move is signed: from the end of 100 bytes, -30 gives 70 and -101 is refused. A
        // target past the end is accepted up to LargestSize, and a refused seek leaves the
        // position alone.
        if (__builtin_add_overflow(base, move.QuadPart, &target) || target < 0 ||
            static_cast<ULONGLONG>(target) > LargestSize)
            return STG_E_INVALIDFUNCTION;
        m_position = static_cast<ULONGLONG>(target);
        if (newPosition != nullptr) newPosition->QuadPart = m_position;
        return S_OK;
    }

    HRESULT SetSize(ULARGE_INTEGER size) override
    {
        if (size.QuadPart > LargestSize) return STG_E_INVALIDFUNCTION;
        // The position stays where it is, so after a shrink it may lie past the end, for this
        // stream and its clones.
        return m_bytes->resize(size.QuadPart) ? S_OK : E_OUTOFMEMORY;
    }

    HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written) override
    {
        if (target == nullptr) return STG_E_INVALIDPOINTER;
        ULONGLONG readTotal = 0;
        ULONGLONG writtenTotal = 0;
        HRESULT hr = S_OK;
        // The bytes there are when the copy starts; a target sharing them (a clone) may
        // make them grow and move while they are copied, so they go through a chunk.
        const ULONGLONG size = m_bytes->size();
        // A count larger than what is left is clipped, so a caller can pass a huge one to copy the
        // rest.
        const ULONGLONG total =
            m_position >= size ? 0 : std::min<ULONGLONG>(count.QuadPart, size - m_position);
        std::vector<BYTE> chunk;
        // 150000 bytes go as chunks of 65536, 65536 and 18928.
        while (readTotal < total) {
            const auto taken =
                static_cast<ULONG>(std::min<ULONGLONG>(total - readTotal, CopyChunk));
            chunk.resize(taken);
            m_bytes->read(m_position, chunk.data(), taken);
            // Moved before the target is asked to write, so after a failed write the position and
            // readTotal include a chunk that writtenTotal may not.
            m_position += taken;
            readTotal += taken;
            ULONG put = 0;
            hr = target->Write(chunk.data(), taken, &put);
            writtenTotal += put;
            if (FAILED(hr)) break;
        }
        if (read != nullptr) read->QuadPart = readTotal;
        if (written != nullptr) written->QuadPart = writtenTotal;
        return hr;
    }

    // Writes go straight to the block, so nothing waits for a commit and Revert undoes nothing.
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        return STG_E_INVALIDFUNCTION;
    }

    HRESULT Stat(STATSTG* stat, DWORD) override
    {
        if (stat == nullptr) return STG_E_INVALIDPOINTER;
        *stat = STATSTG{};
        // The name stays null from the reset above, whatever the flags ask for.
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = m_bytes->size();
        stat->grfMode = STGM_READWRITE;
        return S_OK;
    }

    HGLOBAL Block() const { return m_bytes->block(); }

    // The clone shares the bytes and starts at this stream's position.
    HRESULT Clone(IStream** clone) override
    {
        if (clone == nullptr) return STG_E_INVALIDPOINTER;
        *clone = new (std::nothrow) MemoryStream(m_bytes, m_position);
        return *clone != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    // Private, so that an object is destroyed through Release and not by a caller's delete.
    ~MemoryStream() = default;

    ULONG Available(ULONG wanted) const
    {
        // The comparison guards the unsigned subtraction, which would wrap for a position past the
        // end. With size 100 and position 90, a wish for 25 gives 10.
        const ULONGLONG size = m_bytes->size();
        return m_position >= size
                   ? 0
                   : static_cast<ULONG>(std::min<ULONGLONG>(wanted, size - m_position));
    }

    // Starts at one: a new stream or clone already carries its caller's reference.
    volatile LONG m_references = 1;
    std::shared_ptr<Bytes> m_bytes;
    ULONGLONG m_position;
};

} // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL global, BOOL delete_on_release, IStream** stream)
{
    if (stream == nullptr) return E_INVALIDARG;
    *stream = nullptr;
    const bool made = global == nullptr;
    // A new block starts empty. A given handle is tried with a lock and unlock, which tells
    // whether it is a block at all.
    if (made) global = GlobalAlloc(GMEM_MOVEABLE, 0);
    else if (GlobalLock(global) == nullptr) return E_INVALIDARG;
    else GlobalUnlock(global);
    if (global == nullptr) return E_OUTOFMEMORY;
    try {
        *stream = new MemoryStream(std::make_shared<Bytes>(global, made || delete_on_release != FALSE));
    } catch (const std::bad_alloc&) {
        if (made) GlobalFree(global);
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* global)
{
    if (global == nullptr) return E_INVALIDARG;
    *global = nullptr;
    // Gives null both for a null stream and for one of another class. The handle passed out stays
    // the stream's.
    auto* memory = dynamic_cast<MemoryStream*>(stream);
    if (memory == nullptr) return E_INVALIDARG;
    *global = memory->Block();
    return S_OK;
}

/*
 * Puts a standard stream buffer over an IStream, with a single memory area that holds either input
 * read ahead or output not yet written. Switching between the two goes through sync, which writes
 * the output or seeks back over the unread input. The recorded position is that of the IStream
 * itself: the end of the area while it holds input, its start while it holds output. The input and
 * output variants use this to seek inside the area without calling the stream.
 */
#include "foundation/storage_stream_buf.h"

#include <algorithm>

namespace {

using Traits = std::char_traits<char>;

DWORD SeekOrigin(std::ios_base::seekdir way)
{
    if (way == std::ios_base::beg) return STREAM_SEEK_SET;
    if (way == std::ios_base::cur) return STREAM_SEEK_CUR;
    return STREAM_SEEK_END;
}

int ModeOf(DWORD grfMode)
{
    // The access right sits in the low two bits: STGM_READWRITE with STGM_SHARE_EXCLUSIVE is 0x12,
    // which leaves 2. The value 3 is no access mode and gives no rights.
    switch (grfMode & 3) {
    case STGM_READ: return StorageStreamBuf::ReadMode;
    case STGM_WRITE: return StorageStreamBuf::WriteMode;
    case STGM_READWRITE: return StorageStreamBuf::ReadMode | StorageStreamBuf::WriteMode;
    default: return 0;
    }
}

const std::streampos Failed = std::streampos(std::streamoff(-1));

} // namespace

StorageStreamBuf::~StorageStreamBuf() { Close(); }

StorageStreamBuf* StorageStreamBuf::Open(IStream* stream, bool forWriting)
{
    if (m_open || stream == nullptr) return nullptr;
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return nullptr;
    LARGE_INTEGER none{};
    ULARGE_INTEGER at{};
    if (FAILED(stream->Seek(none, STREAM_SEEK_CUR, &at))) return nullptr;
    // The reference is taken only after the calls that can fail, so a failed Open leaves the
    // buffer closed and owing nothing.
    stream->AddRef();
    m_stream = stream;
    m_mode = ModeOf(stat.grfMode) | (forWriting ? WriteMode : 0);
    m_open = true;
    m_position = static_cast<LONGLONG>(at.QuadPart);
    m_highWater = 0;
    ResetArea();
    return this;
}

StorageStreamBuf* StorageStreamBuf::Close()
{
    if (!m_open) return nullptr;
    // Pending output is written; unread input is given back, so that the stream stands just
    // after what its reader took.
    const bool synced = sync() == 0;
    m_stream->Release();
    m_stream = nullptr;
    m_open = false;
    return synced ? this : nullptr;
}

void StorageStreamBuf::ResetArea()
{
    // Without the right to write, every put comes to overflow, which refuses it.
    setp(m_area, m_area + ((m_mode & WriteMode) != 0 ? AreaSize : 0));
    setg(m_area, m_area, m_area);
}

std::ptrdiff_t StorageStreamBuf::KeepWritten()
{
    // Seeking back lowers the put pointer but must not shorten the output. After 100 bytes, a seek
    // back to 40 and 10 more bytes, the pointer stands at 50 and 100 bytes are still pending.
    m_highWater = std::max(m_highWater, pptr() - pbase());
    return m_highWater;
}

int StorageStreamBuf::sync()
{
    if (!m_open) return -1;
    const std::ptrdiff_t pending = std::max(m_highWater, pptr() - pbase());
    m_highWater = 0;
    // With no output pending, the area can only hold input. If 500 bytes were read ahead and 120
    // taken, the stream goes back by 380 to where the reader stands.
    if (pending == 0) {
        const std::ptrdiff_t unread = egptr() - gptr();
        ResetArea();
        if (unread == 0) return 0;
        LARGE_INTEGER back{};
        back.QuadPart = -unread;
        ULARGE_INTEGER at{};
        if (FAILED(m_stream->Seek(back, STREAM_SEEK_CUR, &at))) return -1;
        m_position = static_cast<LONGLONG>(at.QuadPart);
        return 0;
    }
    ULONG written = 0;
    const HRESULT hr = m_stream->Write(m_area, static_cast<ULONG>(pending), &written);
    m_position += written;
    // What could not be written is dropped: written again later, it would land after the
    // part that did get through.
    ResetArea();
    return SUCCEEDED(hr) && written == static_cast<ULONG>(pending) ? 0 : -1;
}

StorageStreamBuf::int_type StorageStreamBuf::underflow()
{
    if (!m_open || (m_mode & ReadMode) == 0) return Traits::eof();
    if (gptr() < egptr()) return Traits::to_int_type(*gptr());
    // Pending output must reach the stream first, or the read would start at the place where that
    // output belongs.
    if (sync() != 0) return Traits::eof();
    ULONG read = 0;
    if (FAILED(m_stream->Read(m_area, AreaSize, &read)) || read == 0) return Traits::eof();
    m_position += read;
    setg(m_area, m_area, m_area + read);
    // The area now holds input: a put must first give the unread part back (overflow).
    setp(m_area, m_area);
    return Traits::to_int_type(*gptr());
}

StorageStreamBuf::int_type StorageStreamBuf::overflow(int_type c)
{
    if (!m_open || (m_mode & WriteMode) == 0) return Traits::eof();
    // This makes room: a full area is written out, or unread input is given back, and the put area
    // is then empty at its full size.
    if (sync() != 0) return Traits::eof();
    if (Traits::eq_int_type(c, Traits::eof())) return c;
    *pptr() = Traits::to_char_type(c);
    pbump(1);
    return c;
}

std::streampos StorageStreamBuf::seekoff(off_type offset, std::ios_base::seekdir way,
                                         std::ios_base::openmode)
{
    // Brings the stream to the caller's own position, so a move relative to it comes out right. On
    // a closed buffer sync fails, which keeps the null stream from being used.
    if (sync() != 0) return Failed;
    LARGE_INTEGER move{};
    move.QuadPart = offset;
    ULARGE_INTEGER at{};
    if (FAILED(m_stream->Seek(move, SeekOrigin(way), &at))) return Failed;
    m_position = static_cast<LONGLONG>(at.QuadPart);
    return std::streampos(m_position);
}

std::streampos StorageStreamBuf::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}

std::streampos StorageInStreamBuf::seekoff(off_type offset, std::ios_base::seekdir way,
                                           std::ios_base::openmode which)
{
    // Only input in the area (no output pending) can be moved through without the stream.
    if (!IsOpen() || way == std::ios_base::end || pptr() != pbase())
        return StorageStreamBuf::seekoff(offset, way, which);
    // The stream is ahead of the reader by the unread bytes. With 500 bytes read from 1000 and 120
    // taken, the position is 1500 and the reader is at 1120; a target of 1100 only moves the get
    // pointer to 100.
    const LONGLONG here = Position() - (egptr() - gptr());
    if (way == std::ios_base::cur && offset == 0) return std::streampos(here);
    const LONGLONG target = way == std::ios_base::beg ? offset : here + offset;
    const LONGLONG areaStart = Position() - (egptr() - eback());
    if (target >= areaStart && target <= Position()) {
        setg(eback(), eback() + (target - areaStart), egptr());
        return std::streampos(target);
    }
    return StorageStreamBuf::seekoff(target, std::ios_base::beg, which);
}

std::streampos StorageInStreamBuf::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}

std::streampos StorageOutStreamBuf::seekoff(off_type offset, std::ios_base::seekdir way,
                                            std::ios_base::openmode which)
{
    // Only output in the area (no input taken) can be moved through without the stream.
    if (!IsOpen() || way == std::ios_base::end || gptr() != egptr() || epptr() == pbase())
        return StorageStreamBuf::seekoff(offset, way, which);
    const std::ptrdiff_t put = pptr() - pbase();
    if (way == std::ios_base::cur && offset == 0) return std::streampos(Position() + put);
    const LONGLONG target = way == std::ios_base::beg ? offset : Position() + put + offset;
    // This must come before setp, which puts the pointer back to the start and would lose the
    // length of the output. With the area at 2000 and 100 bytes in it, a target of 2040 moves the
    // pointer to 40 and keeps all 100 pending.
    const std::ptrdiff_t written = KeepWritten();
    if (target >= Position() && target <= Position() + written) {
        setp(pbase(), epptr());
        pbump(static_cast<int>(target - Position()));
        return std::streampos(target);
    }
    // The target is absolute by now, so the seek counts from the beginning whatever origin the
    // caller gave.
    return StorageStreamBuf::seekoff(target, std::ios_base::beg, which);
}

std::streampos StorageOutStreamBuf::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}

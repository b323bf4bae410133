#include "foundation/bin_stream.h"

#include <bit>
#include <cstring>
#include <limits>
#include <utility>

namespace VSK {
namespace {

static_assert(std::endian::native == std::endian::little,
              "the stored format is the machine's bytes on a little-endian machine");

constexpr ULONG HeaderMark = 0x5500AAAA;
constexpr ULONG HeaderVersionBits = 0x00FF0000;
constexpr LONG NoHeaderVersion = 1;
constexpr LONG WrittenVersion = 21;
constexpr ULONG NoPosition = 0xFFFFFFFF;

HRESULT NotImplemented(void** object)
{
    if (object != nullptr) *object = nullptr;
    return E_NOTIMPL;
}

} // namespace

BinStream::BinStream(std::streambuf* buffer, bool ownsBuffer)
    : m_buffer(buffer), m_ownsBuffer(ownsBuffer)
{
    if (buffer == nullptr) m_error = OpenError;
}

BinStream::~BinStream()
{
    ReleaseAttached();
    if (m_ownsBuffer) delete m_buffer;
}

void BinStream::Attach(IUnknown* object)
{
    ReleaseAttached();
    m_attached = object;
}

void BinStream::ReleaseAttached()
{
    if (m_attached != nullptr) std::exchange(m_attached, nullptr)->Release();
}

void BinStream::SetError(int state)
{
    if (m_error == NoError) m_error = state;
}

bool BinStream::Get(void* target, std::streamsize count)
{
    if (m_buffer->sgetn(static_cast<char*>(target), count) == count) return true;
    SetError(TransferError);
    return false;
}

bool BinStream::Put(const void* source, std::streamsize count)
{
    if (m_buffer->sputn(static_cast<const char*>(source), count) == count) return true;
    SetError(TransferError);
    return false;
}

HRESULT BinStream::Position(std::ios_base::openmode which, ULONG* position)
{
    if (position == nullptr) return E_POINTER;
    *position = NoPosition;
    if (m_error != NoError) return E_FAIL;
    const std::streamoff at = m_buffer->pubseekoff(0, std::ios_base::cur, which);
    // A position the 32-bit answer cannot hold is reported like a failed seek.
    if (at < 0 || at >= static_cast<std::streamoff>(NoPosition))
        SetError(TransferError);
    else
        *position = static_cast<ULONG>(at);
    return Status();
}

BinIStream::BinIStream(std::streambuf* buffer, bool ownsBuffer)
    : BinStream(buffer, ownsBuffer), m_version(WrittenVersion)
{
}

BinIStream::~BinIStream() = default;

HRESULT BinIStream::QueryInterface(REFIID, void** object) { return NotImplemented(object); }

HRESULT BinIStream::GetPosition(ULONG* position) { return Position(std::ios_base::in, position); }

template <class T>
HRESULT BinIStream::ReadValue(T* value)
{
    if (value == nullptr) return E_POINTER;
    if (ErrorState() != NoError) return E_FAIL;
    unsigned char bytes[sizeof(T)];
    if (Get(bytes, sizeof(T)))
        std::memcpy(value, bytes, sizeof(T));
    else
        *value = T{};
    return Status();
}

HRESULT BinIStream::ReadByte(BYTE* value)
{
    if (value == nullptr) return E_POINTER;
    if (ErrorState() != NoError) {
        *value = 0;
        return E_FAIL;
    }
    if (!Get(value, 1)) *value = 0xFF;
    return Status();
}

HRESULT BinIStream::ReadUShort(USHORT* value) { return ReadValue(value); }
HRESULT BinIStream::ReadULong(ULONG* value) { return ReadValue(value); }
HRESULT BinIStream::ReadFloat(float* value) { return ReadValue(value); }
HRESULT BinIStream::ReadDouble(double* value) { return ReadValue(value); }
HRESULT BinIStream::ReadShort(SHORT* value) { return ReadValue(value); }
HRESULT BinIStream::ReadLong(LONG* value) { return ReadValue(value); }
HRESULT BinIStream::ReadLongLong(LONGLONG* value) { return ReadValue(value); }
HRESULT BinIStream::ReadULongLong(ULONGLONG* value) { return ReadValue(value); }

HRESULT BinIStream::ReadBytes(void* buffer, ULONG count)
{
    if (buffer == nullptr && count > 0) return E_POINTER;
    if (ErrorState() == NoError && count > 0) Get(buffer, count);
    return Status();
}

HRESULT BinIStream::GetVersion(ULONG* version)
{
    if (version == nullptr) return E_POINTER;
    *version = static_cast<ULONG>(m_version);
    return Status();
}

LONG BinIStream::ReadInt32Value()
{
    LONG value = 0;
    ReadLong(&value);
    return value;
}

bool BinIStream::AtEnd()
{
    return Buffer() == nullptr || Buffer()->sgetc() == std::char_traits<char>::eof();
}

std::uint64_t BinIStream::BytesLeft()
{
    if (ErrorState() != NoError) return 0;
    std::streambuf* buffer = Buffer();
    const std::streamoff here = buffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (here < 0) return std::numeric_limits<std::uint64_t>::max();
    const std::streamoff end = buffer->pubseekoff(0, std::ios_base::end, std::ios_base::in);
    if (end < 0) return std::numeric_limits<std::uint64_t>::max();
    if (std::streamoff(buffer->pubseekpos(here, std::ios_base::in)) != here) {
        SetError(TransferError);
        return 0;
    }
    return end > here ? static_cast<std::uint64_t>(end - here) : 0;
}

bool BinIStream::Holds(std::uint64_t count, std::uint64_t bytesEach)
{
    if (ErrorState() != NoError) return false;
    if (count == 0 || bytesEach == 0) return true;
    const std::uint64_t left = BytesLeft();
    if (ErrorState() == NoError && count <= left / bytesEach) return true;
    SetError(TransferError);
    Buffer()->pubseekoff(0, std::ios_base::end, std::ios_base::in);
    return false;
}

void BinIStream::ReadHeader()
{
    if (ErrorState() != NoError) return;
    unsigned char bytes[4];
    const std::streamsize got = Buffer()->sgetn(reinterpret_cast<char*>(bytes), 4);
    ULONG word = 0;
    std::memcpy(&word, bytes, 4);
    if (got == 4 && (word & ~HeaderVersionBits) == HeaderMark) {
        m_version = static_cast<LONG>((word & HeaderVersionBits) >> 16);
        return;
    }
    // Data without a header, even data shorter than one, is read from its first byte.
    m_version = NoHeaderVersion;
    if (got > 0 && Buffer()->pubseekoff(-got, std::ios_base::cur, std::ios_base::in) < 0)
        SetError(TransferError);
}

BinOStream::BinOStream(std::streambuf* buffer, bool ownsBuffer) : BinStream(buffer, ownsBuffer)
{
}

BinOStream::~BinOStream() = default;

HRESULT BinOStream::QueryInterface(REFIID, void** object) { return NotImplemented(object); }

HRESULT BinOStream::GetPosition(ULONG* position)
{
    return Position(std::ios_base::out, position);
}

HRESULT BinOStream::Seek(ULONG offset)
{
    if (ErrorState() == NoError && Buffer()->pubseekpos(offset, std::ios_base::out) < 0)
        SetError(TransferError);
    return Status();
}

template <class T>
HRESULT BinOStream::WriteValue(T value)
{
    if (ErrorState() == NoError) Put(&value, sizeof(T));
    return Status();
}

HRESULT BinOStream::WriteByte(char value) { return WriteValue(value); }
HRESULT BinOStream::WriteUShort(ULONG value) { return WriteValue(static_cast<USHORT>(value)); }
HRESULT BinOStream::WriteULong(ULONG value) { return WriteValue(value); }
HRESULT BinOStream::WriteFloat(float value) { return WriteValue(value); }
HRESULT BinOStream::WriteDouble(double value) { return WriteValue(value); }

HRESULT BinOStream::WriteLongLong(ULONG low, ULONG high)
{
    return WriteValue(static_cast<ULONGLONG>(high) << 32 | low);
}

HRESULT BinOStream::WriteBytes(const void* buffer, ULONG count)
{
    if (buffer == nullptr && count > 0) return E_POINTER;
    if (ErrorState() == NoError && count > 0) Put(buffer, count);
    return Status();
}

void BinOStream::Flush()
{
    if (ErrorState() == NoError && Buffer()->pubsync() == -1) SetError(OpenError);
}

void BinOStream::Reset()
{
    if (ErrorState() == NoError && Buffer()->pubseekpos(0, std::ios_base::out) < 0)
        SetError(TransferError);
    ReleaseAttached();
}

void BinOStream::WriteHeader(BYTE version)
{
    WriteULong(HeaderMark | static_cast<ULONG>(version) << 16);
}

} // namespace VSK

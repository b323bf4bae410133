#pragma once

#include <cstdint>
#include <streambuf>
#include <vector>

#include "foundation/ibin_stream.h"
#include "foundation/wide_string.h"

namespace VSK {

// A string record whose length and check disagree, or an old record longer than 64000.
inline constexpr HRESULT BinStringLengthError = hresult_from_bits(0xA0048203);

// What the typed readers and writers share: the buffer and a sticky error state. Once an
// operation fails, every later one does nothing and reports failure.
class BinStream {
public:
    static constexpr int NoError = 0;
    // A short read or write, or a failed seek.
    static constexpr int TransferError = 2;
    // The stream could not be opened, or a flush failed.
    static constexpr int OpenError = 4;

    BinStream(const BinStream&) = delete;
    BinStream& operator=(const BinStream&) = delete;

    int ErrorState() const { return m_error; }
    // Fails the stream as a short transfer does: for bytes that arrived but cannot be used.
    void MarkTransferFailed() { SetError(TransferError); }
    // Takes over one reference to an object that goes with the stream; released by the
    // writer's Reset and by destruction.
    void Attach(IUnknown* object);

protected:
    BinStream(std::streambuf* buffer, bool ownsBuffer);
    ~BinStream();

    HRESULT Status() const { return m_error == NoError ? S_OK : E_FAIL; }
    // The first error is the one kept.
    void SetError(int state);
    void ReleaseAttached();
    std::streambuf* Buffer() const { return m_buffer; }

    // Whole transfers only; a short one sets TransferError.
    bool Get(void* target, std::streamsize count);
    bool Put(const void* source, std::streamsize count);
    HRESULT Position(std::ios_base::openmode which, ULONG* position);

private:
    std::streambuf* m_buffer;
    int m_error = NoError;
    bool m_ownsBuffer;
    IUnknown* m_attached = nullptr;
};

// Typed values in their little-endian bytes from a byte stream buffer.
class BinIStream : public IBinInStream, public BinStream {
public:
    // A null buffer leaves the stream in OpenError. The version is the one this library
    // writes until ReadHeader finds another.
    explicit BinIStream(std::streambuf* buffer, bool ownsBuffer = false);
    virtual ~BinIStream();

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT GetStatus() override { return Status(); }
    // 0xFFFFFFFF in error.
    HRESULT GetPosition(ULONG* position) override;
    HRESULT Unused6() override { return E_NOTIMPL; }
    // At the end of the data stores 0xFF; in error 0.
    HRESULT ReadByte(BYTE* value) override;
    // These store 0 when the data runs out and leave the target alone in error.
    HRESULT ReadUShort(USHORT* value) override;
    HRESULT ReadULong(ULONG* value) override;
    HRESULT ReadFloat(float* value) override;
    HRESULT ReadDouble(double* value) override;
    HRESULT ReadBytes(void* buffer, ULONG count) override;
    HRESULT Unused13() override { return E_NOTIMPL; }
    HRESULT Unused14() override { return E_NOTIMPL; }
    HRESULT Unused15() override { return E_NOTIMPL; }
    HRESULT Unused16() override { return E_NOTIMPL; }
    HRESULT Unused17() override { return E_NOTIMPL; }
    HRESULT Unused18() override { return E_NOTIMPL; }
    // The empty text when the record cannot be read in full; throws XVSK
    // BinStringLengthError for an inconsistent length.
    HRESULT ReadString(IVSKString** text) override;
    HRESULT GetVersion(ULONG* version) override;
    HRESULT ReadShort(SHORT* value) override;
    HRESULT ReadLong(LONG* value) override;
    HRESULT ReadLongLong(LONGLONG* value) override;
    HRESULT ReadULongLong(ULONGLONG* value) override;

    // Four bytes as a signed value (0 when they are missing).
    LONG ReadInt32Value();
    // Whether the data is used up: after a failed read, whether it failed for want of bytes.
    bool AtEnd();
    // The bytes from the read position to the end of the data; 0 in error. A buffer that
    // cannot tell where its data ends answers as many as any count could ask for.
    std::uint64_t BytesLeft();
    // Whether the bytes left could hold `count` values of at least `bytesEach` bytes each, so
    // that a count read from the data bounds no loop beyond it. When they could not, the stream
    // fails as a read past the end of its data does, at that end, with nothing read toward them.
    bool Holds(std::uint64_t count, std::uint64_t bytesEach);
    // Takes the version from a header word 0x55vvAAAA; without one the bytes are given back
    // and the version is 1.
    void ReadHeader();

private:
    template <class T>
    HRESULT ReadValue(T* value);
    String ReadStringRecord();
    // count bytes, taken in chunks as they arrive so that a corrupt count allocates nothing
    // the data does not back.
    bool GetAll(std::vector<BYTE>& bytes, std::uint64_t count);

    LONG m_version;
};

// Typed values in their little-endian bytes into a byte stream buffer.
class BinOStream : public IBinOutStream, public BinStream {
public:
    // A null buffer leaves the stream in OpenError.
    explicit BinOStream(std::streambuf* buffer, bool ownsBuffer = false);
    virtual ~BinOStream();

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT GetStatus() override { return Status(); }
    HRESULT GetPosition(ULONG* position) override;
    HRESULT Seek(ULONG offset) override;
    HRESULT Unused7() override { return E_NOTIMPL; }
    HRESULT WriteByte(char value) override;
    HRESULT WriteUShort(ULONG value) override;
    HRESULT WriteULong(ULONG value) override;
    HRESULT WriteFloat(float value) override;
    HRESULT WriteDouble(double value) override;
    HRESULT WriteBytes(const void* buffer, ULONG count) override;
    HRESULT Unused14() override { return E_NOTIMPL; }
    HRESULT Unused15() override { return E_NOTIMPL; }
    HRESULT Unused16() override { return E_NOTIMPL; }
    HRESULT Unused17() override { return E_NOTIMPL; }
    HRESULT Unused18() override { return E_NOTIMPL; }
    HRESULT Unused19() override { return E_NOTIMPL; }
    // Null writes the empty text.
    HRESULT WriteString(IVSKString* text) override;
    HRESULT WriteLongLong(ULONG low, ULONG high) override;
    void Flush() override;
    void Reset() override;

    // The header word 0x55vvAAAA.
    void WriteHeader(BYTE version);

private:
    template <class T>
    HRESULT WriteValue(T value);
};

} // namespace VSK

/*
 * Pins the byte format and the error rules of the binary streams over in-memory buffers. Writes
 * are compared with literal little-endian bytes and reads start from such bytes, so a matching
 * mistake in writer and reader can't cancel out. Errors are sticky: after the first failure, later
 * transfers fail too, and the tests fix what each read leaves in its target then. The rest covers
 * the version header, seeking, ownership of buffers and attached objects, and the test of a count
 * against the bytes left.
 */
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <sstream>

#include "foundation/bin_stream.h"
#include "stream_test_support.h"

using VSK::BinIStream;
using VSK::BinOStream;
using VSK::BinStream;

namespace {

// Runs one write on a fresh stream and returns what reached the buffer. The status check comes
// first in importance: bytes that look right from a failed stream still fail the test.
Bytes Written(const std::function<void(BinOStream&)>& write)
{
    std::stringbuf buffer;
    BinOStream out(&buffer);
    write(out);
    EXPECT_EQ(out.GetStatus(), S_OK);
    return BytesOf(buffer.str());
}

// A buffer that takes at most `room` bytes.
class FullBuf : public std::streambuf {
public:
    // The put area is the whole vector and overflow is not overridden, so the base class refuses
    // whatever goes beyond `room` bytes.
    explicit FullBuf(std::size_t room) : m_area(room) { setp(m_area.data(), m_area.data() + room); }

private:
    std::vector<char> m_area;
};

// A buffer whose flush fails.
class UnsyncableBuf : public std::stringbuf {
protected:
    // A stringbuf accepts the data as usual; -1 is how a stream buffer reports that synchronizing
    // failed.
    int sync() override { return -1; }
};

// Counts its releases.
struct Attachment : IUnknown {
    HRESULT QueryInterface(REFIID, void**) override { return E_NOTIMPL; }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    // Starts at 1 for the reference that Attach takes over. Release just counts down and deletes
    // nothing, so the object can live on the stack and be inspected afterwards.
    ULONG references = 1;
};

} // namespace

TEST(BinOStream, WritesEachPrimitiveAsItsLittleEndianBytes)
{
    struct Case {
        const char* name;
        std::function<void(BinOStream&)> write;
        Bytes bytes;
    };
    // The expected bytes follow from the bit patterns: 0x12345 keeps its low 16 bits, 0x2345, and
    // is stored as 45 23; -2.5f is 0xC0200000, stored from its low byte up. The header of version
    // 21 is the word 0x5515AAAA, with 21 = 0x15 in its third byte.
    const Case cases[] = {
        {"byte", [](BinOStream& o) { o.WriteByte('\x9C'); }, {0x9C}},
        {"ushort mod 0x10000", [](BinOStream& o) { o.WriteUShort(0x12345); }, {0x45, 0x23}},
        {"ulong", [](BinOStream& o) { o.WriteULong(0x01020304); }, {4, 3, 2, 1}},
        {"float 1", [](BinOStream& o) { o.WriteFloat(1.0f); }, {0, 0, 0x80, 0x3F}},
        {"float -2.5", [](BinOStream& o) { o.WriteFloat(-2.5f); }, {0, 0, 0x20, 0xC0}},
        {"double 1", [](BinOStream& o) { o.WriteDouble(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"no-value NaN",
         [](BinOStream& o) { o.WriteDouble(std::bit_cast<double>(0x7FF8700000000000ULL)); },
         {0, 0, 0, 0, 0, 0x70, 0xF8, 0x7F}},
        {"long long, low half first",
         [](BinOStream& o) { o.WriteLongLong(0x04030201, 0x08070605); },
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"bytes", [](BinOStream& o) { o.WriteBytes("xyz", 3); }, {'x', 'y', 'z'}},
        {"no bytes", [](BinOStream& o) { o.WriteBytes(nullptr, 0); }, {}},
        {"header of version 21", [](BinOStream& o) { o.WriteHeader(21); },
         {0xAA, 0xAA, 0x15, 0x55}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(c.write), c.bytes) << c.name;
}

TEST(BinIStream, ReadsEachPrimitiveFromItsLittleEndianBytes)
{
    // The values lie end to end, 43 bytes in the order of the reads below. A read that took the
    // wrong width would shift everything after it, so the reads and these bytes must change
    // together. The byte 0x88 sets the top bit of the long long and so tests its sign.
    std::stringbuf buffer(TextOf(Bytes{0x9C, 0xFE, 0xFF, 0xFC, 0xFF, 0xFF, 0xFF, 0, 0, 0x20,
                                       0xC0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 1, 2, 3, 4, 5, 6, 7,
                                       0x88, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                       'a', 'b', 0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12}));
    BinIStream in(&buffer);
    BYTE byte = 0;
    SHORT shortValue = 0;
    LONG longValue = 0;
    float floatValue = 0;
    double doubleValue = 0;
    LONGLONG longLong = 0;
    ULONGLONG uLongLong = 0;
    char raw[2] = {};
    USHORT uShort = 0;
    ULONG uLong = 0;
    EXPECT_EQ(in.ReadByte(&byte), S_OK);
    EXPECT_EQ(in.ReadShort(&shortValue), S_OK);
    EXPECT_EQ(in.ReadLong(&longValue), S_OK);
    EXPECT_EQ(in.ReadFloat(&floatValue), S_OK);
    EXPECT_EQ(in.ReadDouble(&doubleValue), S_OK);
    EXPECT_EQ(in.ReadLongLong(&longLong), S_OK);
    EXPECT_EQ(in.ReadULongLong(&uLongLong), S_OK);
    EXPECT_EQ(in.ReadBytes(raw, 2), S_OK);
    EXPECT_EQ(in.ReadUShort(&uShort), S_OK);
    EXPECT_EQ(in.ReadULong(&uLong), S_OK);
    EXPECT_EQ(byte, 0x9C);
    EXPECT_EQ(shortValue, -2);
    EXPECT_EQ(longValue, -4);
    EXPECT_EQ(floatValue, -2.5f);
    EXPECT_EQ(doubleValue, 1.0);
    EXPECT_EQ(longLong, static_cast<LONGLONG>(0x8807060504030201ULL));
    EXPECT_EQ(uLongLong, 0xFFFFFFFFFFFFFFFFULL);
    EXPECT_EQ(std::string(raw, 2), "ab");
    EXPECT_EQ(uShort, 0xFFFE);
    EXPECT_EQ(uLong, 0x12345678u);
    EXPECT_EQ(in.ErrorState(), BinStream::NoError);
}

TEST(BinIStream, ErrorIsStickyAfterAShortRead)
{
    // Six bytes hold one ULONG and half of another, so the second read is cut short.
    std::stringbuf buffer(TextOf(Bytes{1, 2, 3, 4, 5, 6}));
    BinIStream in(&buffer);
    ULONG first = 0;
    ASSERT_EQ(in.ReadULong(&first), S_OK);
    EXPECT_EQ(first, 0x04030201u);
    ULONG cut = 7;
    EXPECT_EQ(in.ReadULong(&cut), E_FAIL);
    EXPECT_EQ(in.ErrorState(), BinStream::TransferError);
    // The cut read stores 0: neither the old 7 nor the two bytes that were there stay visible.
    EXPECT_EQ(cut, 0u);
    EXPECT_EQ(in.GetStatus(), E_FAIL);

    // Later reads do nothing, even where data would remain.
    USHORT untouched = 0x5A5A;
    EXPECT_EQ(in.ReadUShort(&untouched), E_FAIL);
    // On a stream already in error the target of ReadUShort is left alone, unlike that of the read
    // that hit the end.
    EXPECT_EQ(untouched, 0x5A5A);
    BYTE byte = 9;
    EXPECT_EQ(in.ReadByte(&byte), E_FAIL);
    // ReadByte differs from ReadUShort here: on a failed stream it stores 0.
    EXPECT_EQ(byte, 0);
    ULONG position = 0;
    EXPECT_EQ(in.GetPosition(&position), E_FAIL);
    // A failed position query stores all ones, which can't be mistaken for the start of the data.
    EXPECT_EQ(position, 0xFFFFFFFFu);
    EXPECT_EQ(in.ReadInt32Value(), 0);
    EXPECT_EQ(in.ErrorState(), BinStream::TransferError);
}

TEST(BinIStream, ReadByteAtTheEndStoresFF)
{
    std::stringbuf buffer;
    BinIStream in(&buffer);
    BYTE byte = 0;
    EXPECT_EQ(in.ReadByte(&byte), E_FAIL);
    // The read that meets the end stores 0xFF, while one on a stream already in error stores 0.
    // Both return E_FAIL, so the result and not the value tells of failure.
    EXPECT_EQ(byte, 0xFF);
    EXPECT_EQ(in.ErrorState(), BinStream::TransferError);
}

TEST(BinIStream, PositionAndInt32Value)
{
    std::stringbuf buffer(TextOf(Words({0xFFFFFFFE, 5})));
    BinIStream in(&buffer);
    EXPECT_EQ(in.ReadInt32Value(), -2);
    ULONG position = 0;
    EXPECT_EQ(in.GetPosition(&position), S_OK);
    EXPECT_EQ(position, 4u);
    EXPECT_EQ(in.ReadInt32Value(), 5);
    // This function returns the value itself, so at the end of the data it gives 0, the same as a
    // stored zero. Callers have to look at ErrorState to tell the two apart.
    EXPECT_EQ(in.ReadInt32Value(), 0);
    EXPECT_EQ(in.ErrorState(), BinStream::TransferError);
}

// A first word with 0xAAAA in its low half and 0x55 in its top byte is a header, and the byte
// between is the version: 0x5515AAAA gives 21. Any other word is put back, so it is the first
// value read, and the version is then 1. 0x5515AAAB misses by one bit and must come back whole.
TEST(BinIStream, HeaderSetsTheVersionOrIsGivenBack)
{
    struct Case {
        const char* name;
        Bytes bytes;
        ULONG version;
        ULONG firstValue;
    };
    const Case cases[] = {
        {"version 21", Words({0x5515AAAA, 77}), 21, 77},
        {"version 0", Words({0x5500AAAA, 77}), 0, 77},
        {"version 255", Words({0x55FFAAAA, 77}), 255, 77},
        {"no header", Words({0x5515AAAB, 77}), 1, 0x5515AAAB},
        {"other word", Words({12345, 77}), 1, 12345},
    };
    for (const Case& c : cases) {
        std::stringbuf buffer(TextOf(c.bytes));
        BinIStream in(&buffer);
        in.ReadHeader();
        ULONG version = 0;
        ULONG value = 0;
        EXPECT_EQ(in.GetVersion(&version), S_OK) << c.name;
        EXPECT_EQ(in.ReadULong(&value), S_OK) << c.name;
        EXPECT_EQ(version, c.version) << c.name;
        EXPECT_EQ(value, c.firstValue) << c.name;
    }
}

// Two bytes can't hold a header. The attempt to read one must neither consume them nor leave an
// error, or the USHORT after it would fail.
TEST(BinIStream, DataShorterThanAHeaderIsStillRead)
{
    std::stringbuf buffer(TextOf(Bytes{0x34, 0x12}));
    BinIStream in(&buffer);
    in.ReadHeader();
    USHORT value = 0;
    EXPECT_EQ(in.ReadUShort(&value), S_OK);
    EXPECT_EQ(value, 0x1234);
    ULONG version = 0;
    in.GetVersion(&version);
    EXPECT_EQ(version, 1u);
}

// Without a buffer the stream is in OpenError from the start. The target keeps its 3, because
// nothing is transferred. Flush and Reset must cope with the missing buffer, and neither clears
// the error.
TEST(BinStream, NullBufferCannotBeOpened)
{
    BinIStream in(nullptr);
    ULONG value = 3;
    EXPECT_EQ(in.ReadULong(&value), E_FAIL);
    EXPECT_EQ(value, 3u);
    EXPECT_EQ(in.ErrorState(), BinStream::OpenError);
    BinOStream out(nullptr);
    EXPECT_EQ(out.WriteULong(1), E_FAIL);
    out.Flush();
    out.Reset();
    EXPECT_EQ(out.ErrorState(), BinStream::OpenError);
}

TEST(BinOStream, ShortWriteIsStickyAndLaterWritesDoNothing)
{
    // Six bytes take the first ULONG and only half of the second.
    FullBuf buffer(6);
    BinOStream out(&buffer);
    EXPECT_EQ(out.WriteULong(1), S_OK);
    EXPECT_EQ(out.WriteULong(2), E_FAIL);
    EXPECT_EQ(out.ErrorState(), BinStream::TransferError);
    EXPECT_EQ(out.WriteByte('x'), E_FAIL);
    ULONG position = 0;
    EXPECT_EQ(out.GetPosition(&position), E_FAIL);
    EXPECT_EQ(position, 0xFFFFFFFFu);
}

// The write itself succeeds; the error appears at Flush. It is recorded as OpenError, the state a
// null buffer gives, and not as TransferError.
TEST(BinOStream, FailedFlushIsErrorFour)
{
    UnsyncableBuf buffer;
    BinOStream out(&buffer);
    out.WriteULong(1);
    out.Flush();
    EXPECT_EQ(out.ErrorState(), BinStream::OpenError);
    EXPECT_EQ(out.GetStatus(), E_FAIL);
}

TEST(BinOStream, SeekOverwritesAndResetStartsAgain)
{
    std::stringbuf buffer;
    BinOStream out(&buffer);
    out.WriteULong(0x11111111);
    out.WriteULong(0x22222222);
    // The offset counts bytes from the start. The USHORT replaces bytes 2 and 3, so the position
    // becomes 4 and the second word stays as it was.
    EXPECT_EQ(out.Seek(2), S_OK);
    out.WriteUShort(0xBEEF);
    ULONG position = 0;
    EXPECT_EQ(out.GetPosition(&position), S_OK);
    EXPECT_EQ(position, 4u);
    EXPECT_EQ(BytesOf(buffer.str()), (Bytes{0x11, 0x11, 0xEF, 0xBE, 0x22, 0x22, 0x22, 0x22}));
    // Reset moves the position back to 0 and leaves a stream that still answers S_OK.
    out.Reset();
    EXPECT_EQ(out.GetPosition(&position), S_OK);
    EXPECT_EQ(position, 0u);
}

TEST(BinStream, AttachedObjectIsReleasedByResetAndByDestruction)
{
    // Declared outside the block, so the objects outlive the streams that release them.
    Attachment first;
    Attachment second;
    Attachment third;
    {
        std::stringbuf buffer;
        BinOStream out(&buffer);
        out.Attach(&first);
        out.Reset();
        // Zero shows that Attach took over the caller's reference. Had it added its own, one would
        // remain after this release.
        EXPECT_EQ(first.references, 0u);
        // The stream can take a new object after Reset. This one and the one attached to the input
        // stream are still held when the block ends, so it is the destructors that release them.
        out.Attach(&second);
        BinIStream in(&buffer);
        in.Attach(&third);
    }
    EXPECT_EQ(second.references, 0u);
    EXPECT_EQ(third.references, 0u);
}

TEST(BinStream, OwnedBufferGoesWithTheStream)
{
    // The second argument gives the buffer to the stream, which then has to delete it. The other
    // tests leave it out and keep their buffers on the stack, so the default must not delete.
    BinOStream out(new std::stringbuf, true);
    EXPECT_EQ(out.WriteDouble(2.0), S_OK);
}

TEST(BinStream, QueryInterfaceIsNotOffered)
{
    std::stringbuf buffer;
    BinIStream in(&buffer);
    // Starts as a non-null pointer so that the clearing of the out parameter can be seen.
    void* object = &in;
    EXPECT_EQ(static_cast<IBinInStream&>(in).QueryInterface(IID_IUnknown, &object), E_NOTIMPL);
    EXPECT_EQ(object, nullptr);
}

// A count read from the data is held to the bytes after it before anything loops on it: one the
// data could hold leaves the stream where it was; one it could not fails the stream at the end
// of its data, as a read past that end does.
TEST(BinIStream, HoldsMeasuresACountAgainstTheBytesLeft)
{
    // Count times size is held against 8 bytes: three words need 12 and fail. Values of size zero
    // fit whatever their count, so a check that divides by the size must treat zero apart. The
    // last case has a product that does not fit in 64 bits and must still be refused.
    struct Case {
        const char* name;
        std::uint64_t count;
        std::uint64_t bytesEach;
        bool holds;
    };
    // 8 bytes are left after the first word.
    const Case cases[] = {
        {"two words", 2, 4, true},
        {"one double", 1, 8, true},
        {"three words", 3, 4, false},
        {"none", 0, 8, true},
        {"values of no size", 0xFFFFFFFF, 0, true},
        {"a count whose bytes pass 2^64", 0xFFFFFFFFFFFFFFFF, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::stringbuf buffer(TextOf(Words({7, 8, 9})));
        BinIStream in(&buffer);
        EXPECT_EQ(in.ReadInt32Value(), 7);
        EXPECT_EQ(in.BytesLeft(), 8u);
        EXPECT_EQ(in.Holds(c.count, c.bytesEach), c.holds);
        // Bytes remain after a count that fits, so the stream is not at its end. A refusal moves
        // it there and records the error, which is why BytesLeft is 0 below.
        EXPECT_EQ(in.AtEnd(), !c.holds);
        if (c.holds) {
            EXPECT_EQ(in.ReadInt32Value(), 8) << "reading goes on where it was";
        } else {
            EXPECT_EQ(in.ErrorState(), BinStream::TransferError);
            EXPECT_EQ(in.BytesLeft(), 0u);
        }
    }
}

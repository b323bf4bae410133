/*
 * Tests the stream buffer that puts a read or write area over a COM IStream, and the binary reader
 * and writer on top of it. Data written stays in the area until a flush, a close or a full area
 * sends it on, so tests close the writer by leaving its scope before they look at the stream.
 * Readers take bytes ahead and give the unread ones back on closing. FakeStream counts references
 * and writes and makes single calls fail.
 */
#include <gtest/gtest.h>

#include "fake_stream.h"
#include "foundation/storage_bin_stream.h"
#include "stream_test_support.h"

using VSK::BinStream;

namespace {

// The four bytes a writer puts before its data. The third, 0x15, is 21, the version a reader
// reports for such a stream.
const Bytes Header = {0xAA, 0xAA, 0x15, 0x55};

// Gives tests the buffer's protected seeks through the public stream-buffer calls.
class OutBuf : public StorageOutStreamBuf {};
class InBuf : public StorageInStreamBuf {};

} // namespace

TEST(StorageBinStreams, WriteReleaseSeekStartRead)
{
    ComPtr<IStream> stream = MemoryStreamWith({});
    {
        StorageBinOStreamLite out(stream.Get(), true);
        out.WriteULong(7);
        out.WriteDouble(0.5);
        // GetInterface returns a counted reference, which keeps the text alive after the temporary
        // String is gone. The test releases it once the text is written.
        IVSKString* text = VSK::String(L"Ved").GetInterface();
        out.WriteString(text);
        text->Release();
        EXPECT_EQ(out.GetStatus(), S_OK);
    }
    // The header takes 4 bytes, the ULONG 4, the double 8 and the string 12 + 8, together 36.
    EXPECT_EQ(ContentsOf(stream.Get()).size(), 4u + 4 + 8 + 12 + 8);
    SeekStream(stream.Get(), 0);

    StorageBinIStreamLite in(stream.Get());
    ULONG version = 0;
    ULONG count = 0;
    double value = 0;
    VSK::String text;
    in.GetVersion(&version);
    in.ReadULong(&count);
    in.ReadDouble(&value);
    // The out-parameter object lives to the end of this statement, and text has its new value only
    // from then on.
    in.ReadString(VSK::StringOutParam(text));
    EXPECT_EQ(in.GetStatus(), S_OK);
    EXPECT_EQ(version, 21u);
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(value, 0.5);
    EXPECT_EQ(std::wstring(text.CStr()), L"Ved");
}

TEST(StorageBinStreams, WriterHoldsOneReferenceWhileOpen)
{
    FakeStream stream;
    {
        StorageBinOStreamLite out(&stream, true);
        // One reference is the test's own, the other the writer's.
        EXPECT_EQ(stream.references, 2u);
    }
    EXPECT_EQ(stream.references, 1u);
    // The header is written even when no value follows.
    EXPECT_EQ(ContentsOf(stream.Inner()), Header);
}

TEST(StorageBinStreams, DataWithoutHeaderIsReadFromByteZeroAsVersionOne)
{
    // The first word is stored as 78 56 34 12, which is not the header. The reader must then go
    // back over the bytes it examined, or the first value would be lost.
    ComPtr<IStream> stream = MemoryStreamWith(Words({0x12345678, 9}));
    StorageBinIStreamLite in(stream.Get());
    ULONG version = 0;
    in.GetVersion(&version);
    EXPECT_EQ(version, 1u);
    EXPECT_EQ(in.ReadInt32Value(), 0x12345678);
    EXPECT_EQ(in.ReadInt32Value(), 9);
    EXPECT_EQ(in.GetStatus(), S_OK);
}

TEST(StorageBinStreams, ValuesSpanningManyBufferAreas)
{
    ComPtr<IStream> stream = MemoryStreamWith({});
    {
        StorageBinOStreamLite out(stream.Get(), true);
        // 12000 bytes of values cross the area's edge many times. The multiplier, wrapping in 32
        // bits, spreads the values, so a lost or repeated area shows as a mismatch.
        for (ULONG i = 0; i < 3000; ++i)
            out.WriteULong(i * 2654435761u);
    }
    EXPECT_EQ(ContentsOf(stream.Get()).size(), 4u + 4 * 3000);
    SeekStream(stream.Get(), 0);
    StorageBinIStreamLite in(stream.Get());
    for (ULONG i = 0; i < 3000; ++i) {
        ULONG value = 0;
        in.ReadULong(&value);
        ASSERT_EQ(value, i * 2654435761u) << i;
    }
    EXPECT_EQ(in.GetStatus(), S_OK);
    // Reading past the end fails the call and also stays visible in the stream's error state.
    ULONG beyond = 0;
    EXPECT_EQ(in.ReadULong(&beyond), E_FAIL);
    EXPECT_EQ(in.ErrorState(), BinStream::TransferError);
}

TEST(StorageBinStreams, ReaderPositionIsWhatItTookAndTheRestIsGivenBack)
{
    ComPtr<IStream> stream = MemoryStreamWith(Header + Words({1, 2, 3}));
    {
        StorageBinIStreamLite in(stream.Get());
        ULONG value = 0;
        in.ReadULong(&value);
        ULONG position = 0;
        EXPECT_EQ(in.GetPosition(&position), S_OK);
        // The header's 4 bytes and one 4-byte word have been taken, though all 16 are already in
        // the area.
        EXPECT_EQ(position, 8u);
        // The stream itself stands after all it handed to the buffer.
        EXPECT_EQ(StreamPosition(stream.Get()), 16u);
    }
    EXPECT_EQ(StreamPosition(stream.Get()), 8u);
    // A second reader goes on where the first stopped (no header there: version 1).
    StorageBinIStreamLite next(stream.Get());
    EXPECT_EQ(next.ReadInt32Value(), 2);
}

TEST(StorageStreamBuf, RewriteBeforeFlushStoresOnlyTheSecondBytesInOneWrite)
{
    FakeStream stream;
    OutBuf buffer;
    ASSERT_NE(buffer.Open(&stream, true), nullptr);
    buffer.sputn("AAAA", 4);
    // The four bytes are still in the area, so this seek only moves the write position and nothing
    // reaches the stream yet.
    EXPECT_EQ(buffer.pubseekpos(0, std::ios_base::out), std::streampos(0));
    buffer.sputn("BBBB", 4);
    EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::out), std::streampos(4));
    ASSERT_NE(buffer.Close(), nullptr);
    EXPECT_EQ(stream.writes, 1);
    EXPECT_EQ(ContentsOf(stream.Inner()), BytesOf("BBBB"));
}

TEST(StorageStreamBuf, RewritingTheStartKeepsWhatFollows)
{
    FakeStream stream;
    OutBuf buffer;
    ASSERT_NE(buffer.Open(&stream, true), nullptr);
    buffer.sputn("abcd", 4);
    buffer.pubseekpos(0, std::ios_base::out);
    buffer.sputn("XY", 2);
    // Forward again inside what was written, then past it.
    buffer.pubseekpos(3, std::ios_base::out);
    buffer.sputn("Z", 1);
    buffer.pubseekpos(6, std::ios_base::out);
    buffer.sputn("!", 1);
    buffer.Close();
    // The steps give abcd, then XYcd, then XYcZ. The seek to 6 passes the end at 4, so bytes 4 and
    // 5 are filled with zeros before the last character.
    EXPECT_EQ(ContentsOf(stream.Inner()), (Bytes{'X', 'Y', 'c', 'Z', 0, 0, '!'}));
}

TEST(StorageStreamBuf, OverwriteInPlaceThroughTheBinaryWriter)
{
    ComPtr<IStream> stream = MemoryStreamWith({});
    {
        StorageBinOStreamLite out(stream.Get(), true);
        out.WriteULong(0);
        out.WriteULong(0xCCCCCCCC);
        // The header fills bytes 0 to 3, so the first word starts at 4, the second at 8, and 12 is
        // the end of the data. Going back to 4 replaces the first word and must leave the second
        // alone.
        out.Seek(4);
        out.WriteULong(2);
        out.Seek(12);
        out.WriteUShort(0x0102);
    }
    EXPECT_EQ(ContentsOf(stream.Get()), Header + Words({2, 0xCCCCCCCC}) + Bytes({2, 1}));
}

TEST(StorageStreamBuf, ReadOnlyStreamRejectsWrites)
{
    FakeStream stream;
    stream.mode = STGM_READ;
    StorageBinOStreamLite out(&stream, false);
    // The error is there right after construction, before the test has written a value.
    EXPECT_EQ(out.ErrorState(), BinStream::TransferError);
    EXPECT_EQ(out.WriteULong(1), E_FAIL);

    OutBuf buffer;
    // Opening a read-only stream without asking for writing succeeds; it is the first byte written
    // that is refused.
    ASSERT_NE(buffer.Open(&stream, false), nullptr);
    EXPECT_EQ(buffer.sputc('x'), std::char_traits<char>::eof());
    buffer.Close();
    EXPECT_EQ(stream.writes, 0);
    EXPECT_TRUE(ContentsOf(stream.Inner()).empty());

    // Asking for writing adds it to a read-only mode.
    StorageBinOStreamLite forced(&stream, true);
    EXPECT_EQ(forced.GetStatus(), S_OK);
}

TEST(StorageStreamBuf, WriteOnlyStreamGivesNoInput)
{
    FakeStream stream;
    stream.mode = STGM_WRITE;
    // Written through the inner stream, past the fake's mode, so there are bytes that the buffer
    // could wrongly deliver.
    stream.Inner()->Write("data", 4, nullptr);
    SeekStream(stream.Inner(), 0);
    InBuf buffer;
    ASSERT_NE(buffer.Open(&stream, false), nullptr);
    EXPECT_EQ(buffer.sgetc(), std::char_traits<char>::eof());
}

TEST(StorageStreamBuf, OpenFailsWhenTheStreamCannotTellItsModeOrPosition)
{
    FakeStream stream;
    // Opening needs Stat for the access mode and Seek for the position; if either fails, the
    // result is OpenError.
    stream.failStat = true;
    StorageBinIStreamLite noStat(&stream);
    EXPECT_EQ(noStat.ErrorState(), BinStream::OpenError);
    StorageBinOStreamLite noStatOut(&stream, true);
    EXPECT_EQ(noStatOut.ErrorState(), BinStream::OpenError);
    stream.failStat = false;
    stream.failSeek = true;
    StorageBinIStreamLite noSeek(&stream);
    EXPECT_EQ(noSeek.ErrorState(), BinStream::OpenError);
    StorageBinIStreamLite none(nullptr);
    EXPECT_EQ(none.ErrorState(), BinStream::OpenError);
    // The four objects are still in scope, so a failed open must not hold on to its reference.
    EXPECT_EQ(stream.references, 1u);

    stream.failSeek = false;
    InBuf buffer;
    ASSERT_NE(buffer.Open(&stream, false), nullptr);
    // A buffer that is already open refuses a second Open and takes no further reference.
    EXPECT_EQ(buffer.Open(&stream, false), nullptr);
    EXPECT_EQ(stream.references, 2u);
}

TEST(StorageStreamBuf, FailedOrShortWriteSurfacesAsErrors)
{
    FakeStream failing;
    failing.failWrite = true;
    {
        StorageBinOStreamLite out(&failing, true);
        out.WriteULong(1);
        // The value has only reached the area, so the failing stream shows no sooner than at the
        // flush.
        EXPECT_EQ(out.GetStatus(), S_OK);
        out.Flush();
        EXPECT_EQ(out.ErrorState(), BinStream::OpenError);
    }
    EXPECT_EQ(failing.references, 1u);

    FakeStream shortWrites;
    // Of abcdef only abc gets through. The rest is dropped rather than kept for the next flush, so
    // gh lands right behind it.
    shortWrites.writeLimit = 3;
    OutBuf buffer;
    ASSERT_NE(buffer.Open(&shortWrites, true), nullptr);
    buffer.sputn("abcdef", 6);
    EXPECT_EQ(buffer.pubsync(), -1);
    // What did not get through is not written again later.
    buffer.sputn("gh", 2);
    buffer.pubsync();
    EXPECT_EQ(ContentsOf(shortWrites.Inner()), BytesOf("abcgh"));
    // A full area with a failing flush refuses the next byte.
    shortWrites.failWrite = true;
    for (int i = 0; i < StorageStreamBuf::AreaSize; ++i)
        buffer.sputc('z');
    // The loop has filled the area exactly. This byte needs room, and the flush that would make it
    // fails.
    EXPECT_EQ(buffer.sputc('z'), std::char_traits<char>::eof());
    // Gives Close something to write, so its last flush fails and it returns null.
    buffer.sputc('y');
    EXPECT_EQ(buffer.Close(), nullptr);
}

TEST(StorageStreamBuf, WritingAfterReadingLandsWhereReadingStopped)
{
    ComPtr<IStream> stream = MemoryStreamWith(BytesOf("0123456789"));
    StorageStreamBuf buffer;
    ASSERT_NE(buffer.Open(stream.Get(), false), nullptr);
    EXPECT_EQ(buffer.sbumpc(), '0');
    EXPECT_EQ(buffer.sbumpc(), '1');
    // The area has read ahead, so the stream has to go back to byte 2 before the write. X then
    // replaces the 2, and after the sync reading goes on with 3.
    EXPECT_EQ(buffer.sputc('X'), 'X');
    EXPECT_EQ(buffer.pubsync(), 0);
    EXPECT_EQ(buffer.sbumpc(), '3');
    buffer.Close();
    EXPECT_EQ(ContentsOf(stream.Get()), BytesOf("01X3456789"));
}

TEST(StorageStreamBuf, ReaderSeeksInsideTheAreaAndBeyondIt)
{
    Bytes data;
    for (int i = 0; i < 3000; ++i)
        data.push_back(static_cast<BYTE>(i % 251));
    ComPtr<IStream> stream = MemoryStreamWith(data);
    InBuf buffer;
    ASSERT_NE(buffer.Open(stream.Get(), false), nullptr);
    char taken[10];
    buffer.sgetn(taken, 10);
    EXPECT_EQ(buffer.pubseekoff(0, std::ios_base::cur, std::ios_base::in), std::streampos(10));
    EXPECT_EQ(buffer.pubseekpos(3, std::ios_base::in), std::streampos(3));
    // Still at the end of the first fill: seeking back to 3 only moved inside the area.
    EXPECT_EQ(StreamPosition(stream.Get()), 1024u);
    EXPECT_EQ(buffer.sbumpc(), 3);
    // One byte was taken at 3, so the reader stands at 4, and 4 + 2000 is 2004, outside the area.
    EXPECT_EQ(buffer.pubseekoff(2000, std::ios_base::cur, std::ios_base::in), std::streampos(2004));
    EXPECT_EQ(buffer.sbumpc(), 2004 % 251);
    EXPECT_EQ(buffer.pubseekoff(-1, std::ios_base::end, std::ios_base::in), std::streampos(2999));
    EXPECT_EQ(buffer.sbumpc(), 2999 % 251);
    // A position before the start is refused with -1.
    EXPECT_EQ(buffer.pubseekpos(-5, std::ios_base::in), std::streampos(-1));
}

TEST(StorageBinStreams, ResetEmptiesTheStream)
{
    ComPtr<IStream> stream = MemoryStreamWith({});
    {
        StorageBinOStreamLite out(stream.Get(), true);
        out.WriteULong(1);
        out.WriteULong(2);
        out.Reset();
        out.WriteUShort(7);
        EXPECT_EQ(out.GetStatus(), S_OK);
    }
    // Only the two bytes of the 7 remain. Reset also drops the header and does not write it again.
    EXPECT_EQ(ContentsOf(stream.Get()), (Bytes{7, 0}));
}

// Over a stream longer than the buffer's area, read part way into its second area: the bytes
// left run to the stream's end, and reading goes on from where it was.
TEST(StorageBinStreams, BytesLeftRunToTheStreamsEndFromWhereTheReaderStands)
{
    Bytes words;
    for (ULONG i = 0; i < 400; ++i) words = words + Words({i});
    ComPtr<IStream> stream = MemoryStreamWith(Header + words);
    StorageBinIStreamLite in(stream.Get());
    // 300 words and the header end at byte 1204, past the first 1024.
    for (ULONG i = 0; i < 300; ++i) ASSERT_EQ(in.ReadInt32Value(), static_cast<LONG>(i));
    EXPECT_EQ(in.BytesLeft(), 4u * 100);
    EXPECT_TRUE(in.Holds(100, 4));
    EXPECT_EQ(in.ReadInt32Value(), 300);
    EXPECT_FALSE(in.Holds(100, 4));
    // 99 words, 396 bytes, are still unread, but a Holds that fails leaves the reader reporting
    // its end.
    EXPECT_TRUE(in.AtEnd());
}

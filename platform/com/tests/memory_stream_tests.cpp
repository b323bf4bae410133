/*
 * Checks the IStream over a global memory block: reading, writing, seeking, resizing, cloning and
 * copying. Position belongs to each stream object, while clones share the bytes and their size.
 * Most tests let the stream allocate its own block; the last one supplies a block and follows who
 * frees it. Small helpers create a stream, seek and report the size.
 */
#include "platform/com/com_ptr.h"
#include "platform/com/memory_stream.h"
#include "platform/win32/global_memory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

// A null handle makes the stream allocate its own block, and TRUE has that block freed with the
// stream.
ComPtr<IStream> NewStream()
{
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.ReleaseAndGetAddressOf()), S_OK);
    return stream;
}

// Returns the position the seek reports. With a move of 0 from STREAM_SEEK_CUR it reads the
// position without changing it. Tests that expect a refusal ignore the return value.
ULONGLONG SeekTo(IStream* stream, LONGLONG move, DWORD origin, HRESULT expected = S_OK)
{
    LARGE_INTEGER offset{};
    offset.QuadPart = move;
    ULARGE_INTEGER position{};
    EXPECT_EQ(stream->Seek(offset, origin, &position), expected);
    return position.QuadPart;
}

ULONGLONG SizeOf(IStream* stream)
{
    STATSTG stat{};
    EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    return stat.cbSize.QuadPart;
}

} // namespace

TEST(MemoryStream, WriteReleaseWriterSeekStartRead)
{
    ComPtr<IStream> stream = NewStream();
    {
        ComPtr<IStream> writer = stream;
        ULONG written = 0;
        ASSERT_EQ(writer->Write("abcdef", 6, &written), S_OK);
        EXPECT_EQ(written, 6u);
    }
    // The writer was a second pointer to the same stream, not a clone, so its write left the
    // shared position at 6; without this seek the read would find nothing.
    EXPECT_EQ(SeekTo(stream.Get(), 0, STREAM_SEEK_SET), 0u);
    // Two bytes more than were written: the short read still answers S_OK, and the zeros left over
    // terminate the string.
    std::array<char, 8> buffer{};
    ULONG read = 0;
    ASSERT_EQ(stream->Read(buffer.data(), 8, &read), S_OK);
    EXPECT_EQ(read, 6u);
    EXPECT_STREQ(buffer.data(), "abcdef");
    // At the end a read answers S_OK with nothing.
    ASSERT_EQ(stream->Read(buffer.data(), 8, &read), S_OK);
    EXPECT_EQ(read, 0u);
}

TEST(MemoryStream, SeeksFromEachOriginAndRefusesBeforeTheStart)
{
    ComPtr<IStream> stream = NewStream();
    ASSERT_EQ(stream->Write("0123456789", 10, nullptr), S_OK);
    // 10 - 4 = 6, then 6 + 2 = 8, then 3 from the start.
    EXPECT_EQ(SeekTo(stream.Get(), -4, STREAM_SEEK_END), 6u);
    EXPECT_EQ(SeekTo(stream.Get(), 2, STREAM_SEEK_CUR), 8u);
    EXPECT_EQ(SeekTo(stream.Get(), 3, STREAM_SEEK_SET), 3u);
    // 3 - 4 would land at -1.
    SeekTo(stream.Get(), -4, STREAM_SEEK_CUR, STG_E_INVALIDFUNCTION);
    // 7 is none of the three origins.
    SeekTo(stream.Get(), 0, 7, STG_E_INVALIDFUNCTION);
    // 0x100000000 is the first position that no longer fits in 32 bits.
    SeekTo(stream.Get(), 0x100000000LL, STREAM_SEEK_SET, STG_E_INVALIDFUNCTION);
    // A refused seek leaves the position where it was.
    EXPECT_EQ(SeekTo(stream.Get(), 0, STREAM_SEEK_CUR), 3u);
}

TEST(MemoryStream, WritingPastTheEndFillsTheGapWithZeros)
{
    ComPtr<IStream> stream = NewStream();
    // Seeking beyond the end is allowed; the write then brings the size to 3 + 1 = 4.
    SeekTo(stream.Get(), 3, STREAM_SEEK_SET);
    ASSERT_EQ(stream->Write("x", 1, nullptr), S_OK);
    EXPECT_EQ(SizeOf(stream.Get()), 4u);
    SeekTo(stream.Get(), 0, STREAM_SEEK_SET);
    // Prefilled with '?' so that the zeros compared below must have come from the stream.
    std::array<char, 4> buffer{'?', '?', '?', '?'};
    ASSERT_EQ(stream->Read(buffer.data(), 4, nullptr), S_OK);
    EXPECT_EQ(buffer, (std::array<char, 4>{0, 0, 0, 'x'}));
}

TEST(MemoryStream, SetSizeTruncatesAndGrows)
{
    ComPtr<IStream> stream = NewStream();
    ASSERT_EQ(stream->Write("abcdef", 6, nullptr), S_OK);
    ULARGE_INTEGER size{};
    size.QuadPart = 2;
    // Cutting to 2 discards "cdef" for good: growing to 5 brings back zeros, not the old letters.
    ASSERT_EQ(stream->SetSize(size), S_OK);
    EXPECT_EQ(SizeOf(stream.Get()), 2u);
    size.QuadPart = 5;
    ASSERT_EQ(stream->SetSize(size), S_OK);
    SeekTo(stream.Get(), 0, STREAM_SEEK_SET);
    std::array<char, 5> buffer{};
    ULONG read = 0;
    ASSERT_EQ(stream->Read(buffer.data(), 5, &read), S_OK);
    EXPECT_EQ(read, 5u);
    EXPECT_EQ(buffer, (std::array<char, 5>{'a', 'b', 0, 0, 0}));
    size.QuadPart = 0x100000000ULL;
    EXPECT_EQ(stream->SetSize(size), STG_E_INVALIDFUNCTION);
}

TEST(MemoryStream, StatDescribesAnUnnamedReadWriteStream)
{
    ComPtr<IStream> stream = NewStream();
    ASSERT_EQ(stream->Write("abc", 3, nullptr), S_OK);
    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.pwcsName, nullptr);
    EXPECT_EQ(stat.type, STGTY_STREAM);
    EXPECT_EQ(stat.cbSize.QuadPart, 3u);
    // The low two bits hold the access mode; the mask leaves out the other mode flags.
    EXPECT_EQ(stat.grfMode & 3, STGM_READWRITE);
    EXPECT_EQ(stream->Stat(nullptr, STATFLAG_NONAME), STG_E_INVALIDPOINTER);
}

TEST(MemoryStream, CloneSharesTheBytesWithItsOwnPosition)
{
    ComPtr<IStream> stream = NewStream();
    ASSERT_EQ(stream->Write("abcd", 4, nullptr), S_OK);
    SeekTo(stream.Get(), 1, STREAM_SEEK_SET);
    ComPtr<IStream> clone;
    ASSERT_EQ(stream->Clone(clone.ReleaseAndGetAddressOf()), S_OK);
    // The clone starts where the original stood when it was cloned.
    EXPECT_EQ(SeekTo(clone.Get(), 0, STREAM_SEEK_CUR), 1u);
    // Writes over offsets 1 and 2, making the shared bytes "aXYd". The original still stands at 1
    // and therefore reads "XYd".
    ASSERT_EQ(clone->Write("XY", 2, nullptr), S_OK);
    EXPECT_EQ(SeekTo(stream.Get(), 0, STREAM_SEEK_CUR), 1u);
    std::array<char, 4> buffer{};
    ASSERT_EQ(stream->Read(buffer.data(), 3, nullptr), S_OK);
    EXPECT_STREQ(buffer.data(), "XYd");
}

TEST(MemoryStream, CopyToMovesBytesIntoItsOwnClone)
{
    ComPtr<IStream> stream = NewStream();
    ASSERT_EQ(stream->Write("abcdef", 6, nullptr), S_OK);
    ComPtr<IStream> clone;
    ASSERT_EQ(stream->Clone(clone.ReleaseAndGetAddressOf()), S_OK);
    SeekTo(stream.Get(), 2, STREAM_SEEK_SET);
    ULARGE_INTEGER count{};
    // More than is left: from position 2 only "cdef" remains, so both counts come back as 4. The
    // copy must not go on to read the bytes it has just appended.
    count.QuadPart = 100;
    ULARGE_INTEGER read{};
    ULARGE_INTEGER written{};
    // The clone sits at the end: the shared bytes grow while they are copied.
    ASSERT_EQ(stream->CopyTo(clone.Get(), count, &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 4u);
    EXPECT_EQ(written.QuadPart, 4u);
    EXPECT_EQ(SizeOf(stream.Get()), 10u);
    SeekTo(stream.Get(), 0, STREAM_SEEK_SET);
    std::array<char, 11> buffer{};
    ASSERT_EQ(stream->Read(buffer.data(), 10, nullptr), S_OK);
    EXPECT_STREQ(buffer.data(), "abcdefcdef");
    EXPECT_EQ(stream->CopyTo(nullptr, count, nullptr, nullptr), STG_E_INVALIDPOINTER);
}

TEST(MemoryStream, AnswersItsInterfacesAndRefusesWhatItCannotHonour)
{
    ComPtr<IStream> stream = NewStream();
    ComPtr<ISequentialStream> sequential;
    EXPECT_EQ(stream->QueryInterface(IID_ISequentialStream,
                                     reinterpret_cast<void**>(sequential.ReleaseAndGetAddressOf())),
              S_OK);
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(stream->QueryInterface(IID_IUnknown,
                                     reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf())),
              S_OK);
    // COM identity: asking for IUnknown gives the same pointer as the stream's own.
    EXPECT_EQ(unknown.Get(), static_cast<IUnknown*>(stream.Get()));

    ULARGE_INTEGER zero{};
    EXPECT_EQ(stream->LockRegion(zero, zero, LOCK_WRITE), STG_E_INVALIDFUNCTION);
    IStream* none = reinterpret_cast<IStream*>(1);
    // The address of a local variable is no global memory handle, so creation is refused and the
    // junk pointer is set to null.
    int block = 0;
    EXPECT_EQ(CreateStreamOnHGlobal(&block, TRUE, &none), E_INVALIDARG);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, nullptr), E_INVALIDARG);
}

namespace {

TEST(MemoryStream, AGlobalBlockIsReadAndGrownInPlaceAndFreedOnlyWhenAsked)
{
    // Runs once with the caller keeping the block and once with the stream owning it.
    for (const BOOL delete_on_release : {FALSE, TRUE}) {
        const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
        std::memcpy(GlobalLock(block), "PNG!", 4);
        GlobalUnlock(block);
        // A raw pointer, because the release has to happen at a chosen point, before the block is
        // looked at again.
        IStream* stream = nullptr;
        ASSERT_EQ(CreateStreamOnHGlobal(block, delete_on_release, &stream), S_OK);
        char read[4] = {};
        ULONG count = 0;
        ASSERT_EQ(stream->Read(read, 4, &count), S_OK);
        EXPECT_EQ(count, 4u) << "the stream starts as big as the block";
        EXPECT_EQ(std::string(read, 4), "PNG!");
        // The read left the position at 4, so this write appends and the block grows to 6 bytes.
        ASSERT_EQ(stream->Write("++", 2, &count), S_OK);
        HGLOBAL held = nullptr;
        ASSERT_EQ(GetHGlobalFromStream(stream, &held), S_OK);
        // Growing must keep the handle, since the caller still knows the block by it.
        EXPECT_EQ(held, block);
        EXPECT_EQ(GlobalSize(block), 6u);
        stream->Release();
        // GlobalSize answers 0 for a freed handle, so a nonzero size means the block outlived the
        // stream.
        EXPECT_EQ(GlobalSize(block) != 0, delete_on_release == FALSE);
        // With TRUE the stream has already freed the block, and freeing it here would do so twice.
        if (delete_on_release == FALSE) GlobalFree(block);
    }
    IStream* stream = nullptr;
    EXPECT_EQ(CreateStreamOnHGlobal(reinterpret_cast<HGLOBAL>(0x10), FALSE, &stream), E_INVALIDARG);
}

}  // namespace

// Truncated and random byte strings through the binary reader: each ends in an error state
// or in values, with only the length error thrown and no allocation beyond a read chunk.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "allocation_watch.h"
#include "foundation/storage_bin_stream.h"
#include "foundation/xvsk.h"
#include "quiet_boot_log.h"
#include "stream_test_support.h"

using VSK::BinIStream;
using VSK::BinStream;

namespace {

// Ceiling for the largest single allocation, 256 KiB. A length field may claim up to 0xFFFFFFFF
// characters, so a reader that reserved memory by the claimed length would pass it at once.
constexpr std::size_t LargestAllowed = 256 * 1024;

class Fuzz {
public:
    ULONG Next() { return static_cast<ULONG>(m_engine()); }
    // Gives 0 to bound - 1. The bound must not be zero, since it is the divisor.
    ULONG Below(ULONG bound) { return Next() % bound; }
    Bytes RandomBytes(std::size_t count)
    {
        Bytes bytes(count);
        for (BYTE& byte : bytes)
            byte = static_cast<BYTE>(Next());
        return bytes;
    }

    // A string record with a length that is often extreme and a check that often agrees.
    Bytes Record()
    {
        // 0x80000001 is the kind of wide text; 0 and 7 stand for narrow text.
        static constexpr ULONG kinds[] = {0x80000001, 0, 7, 0xFFFFFFFF};
        static constexpr ULONG counts[] = {0, 1, 2, 5, 64000, 64001, 0x7FFFFFFF, 0x80000000,
                                           0xFFFFFFFF, 0xFFFFFFFE};
        const ULONG kind = Below(5) == 0 ? Next() : kinds[Below(4)];
        const ULONG count = Below(4) == 0 ? Next() : counts[Below(10)];
        // Three times in four the check cancels the count modulo 2^32, e.g. 5 with 0xFFFFFFFB, so
        // the record passes the consistency test and the reader goes on to the text. A random
        // check mostly ends in the length error.
        const ULONG check = Below(4) == 0 ? Next() : 0u - count;
        // At most 39 bytes follow, so a large count runs into the end of the data.
        return Words({kind, count, check}) + RandomBytes(Below(40));
    }

    // The reads of one pass; the string reads dominate.
    void ReadAll(BinIStream& in)
    {
        for (int op = 0; op < 12 && in.ErrorState() == BinStream::NoError; ++op) {
            HRESULT hr = S_OK;
            // Values 3, 4 and 5 fall to the default, which makes half of the reads string reads.
            switch (Below(6)) {
            case 0: {
                ULONG value = 0;
                hr = in.ReadULong(&value);
                break;
            }
            case 1: {
                double value = 0;
                hr = in.ReadDouble(&value);
                break;
            }
            case 2: {
                BYTE bytes[16];
                // 0 to 16 bytes: the upper end just fits the array, and a read of nothing is tried
                // too.
                hr = in.ReadBytes(bytes, Below(17));
                break;
            }
            default: {
                VSK::String text;
                try {
                    hr = in.ReadString(VSK::StringOutParam(text));
                } catch (const XVSK& e) {
                    ASSERT_EQ(e.Code(), VSK::BinStringLengthError);
                    // The throw ends the pass, so the checks of result against error state below
                    // apply to reads that returned.
                    return;
                }
                if (FAILED(hr)) {
                    ASSERT_TRUE(text.IsEmpty());
                }
            }
            }
            // Success and error state must agree after each read: neither a failure without a
            // recorded error nor S_OK on a failed stream is accepted.
            ASSERT_EQ(hr == S_OK, in.ErrorState() == BinStream::NoError);
        }
        ASSERT_TRUE(in.ErrorState() == BinStream::NoError ||
                    in.ErrorState() == BinStream::TransferError);
    }

    // One input in four goes through the IStream adapter without a header check. The others go
    // through a stream buffer with ReadHeader first, so their leading word decides the version and
    // with it the record format.
    void Feed(const Bytes& bytes)
    {
        ++fed;
        if (Below(4) == 0) {
            ComPtr<IStream> stream = MemoryStreamWith(bytes);
            StorageBinIStreamLite in(stream.Get());
            ReadAll(in);
        } else {
            std::stringbuf buffer(TextOf(bytes));
            BinIStream in(&buffer);
            in.ReadHeader();
            ReadAll(in);
        }
    }

    int fed = 0;

private:
    // The constant seed gives the same inputs on each run, so a failure can be repeated.
    std::mt19937 m_engine{20261212};
};

using BinStreamFuzz = QuietBootLog;

} // namespace

TEST_F(BinStreamFuzz, TruncatedAndRandomInputsEndInAnErrorOrValues)
{
    Fuzz fuzz;
    AllocationWatch watch;

    // Every prefix of a well-formed record sequence.
    Bytes valid = Words({0x5515AAAA, 3}) + Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F} +
                  Words({0x80000001, 4, static_cast<ULONG>(-4)}) +
                  Bytes{'a', 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0} +
                  Words({0, 3, static_cast<ULONG>(-3)}) + Bytes{'x', 'y', 0};
    // The bound is inclusive, so the lengths 0 to 51 give 52 inputs, the last being the whole
    // sequence.
    for (std::size_t length = 0; length <= valid.size(); ++length)
        fuzz.Feed(Bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(length)));

    for (int i = 0; i < 1500; ++i)
        fuzz.Feed(fuzz.RandomBytes(fuzz.Below(64)));

    for (int i = 0; i < 2500; ++i) {
        Bytes bytes;
        switch (fuzz.Below(3)) {
        // The shift binds tighter than the or, so a version from 0 to 29 lands in bits 16 to 23;
        // 21 gives 0x5515AAAA.
        case 0: bytes = Words({0x5500AAAA | fuzz.Below(30) << 16}); break;
        case 1: bytes = Words({0x5515AAAA}); break;
        default: break;
        }
        for (ULONG records = 1 + fuzz.Below(3); records > 0; --records)
            bytes = bytes + fuzz.Record();
        // The + 1 lets the full length be drawn and keeps the bound above zero.
        bytes.resize(fuzz.Below(static_cast<ULONG>(bytes.size()) + 1));
        fuzz.Feed(bytes);
    }

    // 52 prefixes, 1500 random strings and 2500 record sequences make 4052, so a loop that stopped
    // running would show here.
    EXPECT_GT(fuzz.fed, 4000);
    EXPECT_LE(watch.Largest(), LargestAllowed);
}

// The document file keeps the recording's samples bit for bit, its conversions and calibrated
// units, and the modules' streams byte for byte; what does not read is refused whole.

#include "kymora/documentfile/document_file.h"

#include "foundation/storage/compound_file.h"
#include "foundation/storage/layout.h"
#include "kymora/documentfile/memory_store.h"
#include "kymora/record.h"
#include "platform/com/com_ptr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace kymora {
namespace {

Document two_records()
{
    Document document;
    document.add_channel(L"LVP", L"mV");
    document.add_channel(L"LVV", L"RVU");
    for (int r = 0; r < 2; ++r) {
        document.add_record(10.0 * r, 0.001);
        const std::vector<float> samples = {0.5f, -1.25f, 3.0f};
        document.append_samples(r, 0, samples);
        document.append_samples(r, 1, samples);
    }
    RecordChannel& calibrated = document.record(1).channel(0);
    calibrated.calibrated_unit = L"mmHg";
    calibrated.conversion = {10.0, -5.0, 1, {L"0", L"1", L"-5", L"5"}};
    document.record(0).channel(1).calibrated_unit = L"µL";
    document.record(0).channel(1).conversion = {0.1 + 0.2, 1e-300, 6, {}};
    return document;
}

const std::vector<ModuleStream> streams = {
    {L"Tavrin", 0, std::string("\x16\0\0\0state", 9)}, {L"Tavrin", 1, ""}, {L"Other", 0, "x"}};

TEST(DocumentFile, KeepsConversionsAndStreamsExactly)
{
    const Document original = two_records();
    const DocumentFile read = parse_document_file(document_file_bytes(original, streams));
    ASSERT_EQ(read.recording.record_count(), 2u);
    for (std::size_t r = 0; r < 2; ++r)
        for (std::size_t c = 0; c < 2; ++c) {
            SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
            EXPECT_EQ(read.recording.record(r).channel(c).conversion, original.record(r).channel(c).conversion);
            EXPECT_EQ(read.recording.record(r).channel(c).calibrated_unit, original.record(r).channel(c).calibrated_unit);
            EXPECT_EQ(read.recording.record(r).length(), 3);
        }
    EXPECT_EQ(read.recording.record(1).start_time(), 10.0);
    ASSERT_EQ(read.streams.size(), streams.size());
    for (const ModuleStream& kept : streams) {
        const auto found = std::find_if(read.streams.begin(), read.streams.end(), [&](const ModuleStream& s) {
            return s.module == kept.module && s.index == kept.index;
        });
        ASSERT_NE(found, read.streams.end());
        EXPECT_EQ(found->bytes, kept.bytes);
    }
}

// Every cut refuses with a reason: the file is read whole or not at all.
TEST(DocumentFile, CutFileIsRefusedAtEveryLength)
{
    const std::string bytes = document_file_bytes(two_records(), streams);
    for (std::size_t k = 0; k < bytes.size(); k += 37) {
        SCOPED_TRACE(k);
        EXPECT_THROW(parse_document_file(bytes.substr(0, k)), DocumentFileError);
    }
}

TEST(DocumentFile, RefusesAModuleNameNoStorageCanHold)
{
    EXPECT_THROW(document_file_bytes(two_records(), {{std::wstring(40, L'a'), 0, ""}}), DocumentFileError);
}

// The little-endian fields of a stream, written out by hand.
struct Bytes {
    std::string bytes;

    Bytes& u32(std::uint32_t value)
    {
        std::uint8_t field[4];
        VSK::PutU32(field, value);
        bytes.append(reinterpret_cast<const char*>(field), 4);
        return *this;
    }
    Bytes& f64(double value)
    {
        std::uint8_t field[8];
        VSK::PutU64(field, std::bit_cast<std::uint64_t>(value));
        bytes.append(reinterpret_cast<const char*>(field), 8);
        return *this;
    }
    Bytes& f32(float value) { return u32(std::bit_cast<std::uint32_t>(value)); }
    Bytes& text(const std::string& utf8) { u32(static_cast<std::uint32_t>(utf8.size())).bytes += utf8; return *this; }
};

constexpr DWORD Create = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE;
constexpr DWORD Read = STGM_READ | STGM_SHARE_EXCLUSIVE;

// The host state of one record of one channel, uncalibrated.
const std::string one_channel_state = Bytes{}.u32(1).u32(1).u32(1).text("").f64(1.0).f64(0.0).u32(1).u32(0).bytes;

// A document file of these two streams.
std::string file_with_recording(const std::string& recording, const std::string& host_state = one_channel_state)
{
    MemoryStore store;
    {
        ComPtr<IStorage> root;
        EXPECT_EQ(VSK::CreateCompoundFile(&store, root.ReleaseAndGetAddressOf()), S_OK);
        ComPtr<IStream> stream;
        EXPECT_EQ(root->CreateStream(L"Recording", Create, 0, 0, stream.ReleaseAndGetAddressOf()), S_OK);
        ULONG written = 0;
        EXPECT_EQ(stream->Write(recording.data(), static_cast<ULONG>(recording.size()), &written), S_OK);
        EXPECT_EQ(root->CreateStream(L"Host state", Create, 0, 0, stream.ReleaseAndGetAddressOf()), S_OK);
        EXPECT_EQ(stream->Write(host_state.data(), static_cast<ULONG>(host_state.size()), &written), S_OK);
        stream.Reset();
        EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    return store.bytes();
}

std::string recording_stream_of(const std::string& file)
{
    MemoryStore store(file);
    ComPtr<IStorage> root;
    EXPECT_EQ(VSK::OpenCompoundFileReadOnly(&store, root.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IStream> stream;
    EXPECT_EQ(root->OpenStream(L"Recording", nullptr, Read, 0, stream.ReleaseAndGetAddressOf()), S_OK);
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    std::string bytes(stat.cbSize.QuadPart, '\0');
    ULONG read = 0;
    stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    return bytes;
}

// The stream's layout as docs/document-file.md gives it: the channels, then every record's
// start, period and rows, then the samples record by record and channel by channel, a
// channel shorter than its record filled with NaN.
TEST(DocumentFile, TheRecordingStreamHoldsTheSamplesAsDocumented)
{
    Document document;
    document.add_channel(L"LVP", L"mmHg");
    document.add_channel(L"LVV", L"\u00B5L");
    document.add_record(1.5, 0.25);
    document.append_samples(0, 0, std::vector<float>{1.0f, -2.5f});
    document.append_samples(0, 1, std::vector<float>{3.0f, 4.0f});
    document.add_record(10.0, 0.001);
    document.append_samples(1, 0, std::vector<float>{5.0f});

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::string expected = Bytes{}
                                     .u32(2).u32(2).u32(2)
                                     .text("LVP").text("mmHg").text("LVV").text("\xC2\xB5L")
                                     .f64(1.5).f64(0.25).u32(2)
                                     .f64(10.0).f64(0.001).u32(1)
                                     .f32(1.0f).f32(-2.5f).f32(3.0f).f32(4.0f)
                                     .f32(5.0f).f32(nan)
                                     .bytes;
    EXPECT_EQ(recording_stream_of(document_file_bytes(document, {})), expected);
}

// Two records, more samples than a block or a sample store's chunk holds, a calibrated
// channel, a µL unit, gaps of every NaN and the extremes of a float: written into a file and
// read back from it, every bit as it was.
TEST(DocumentFile, EverySampleReadsBackBitForBitThroughAFile)
{
    Document original;
    original.add_channel(L"LVP", L"mmHg");
    original.add_channel(L"LVV", L"\u00B5L");
    const std::vector<float> odd = {std::numeric_limits<float>::quiet_NaN(),
                                    -std::numeric_limits<float>::quiet_NaN(),
                                    std::bit_cast<float>(0x7FC12345u),
                                    std::bit_cast<float>(0xFF800001u),
                                    std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(),
                                    -0.0f,
                                    std::numeric_limits<float>::denorm_min(),
                                    std::numeric_limits<float>::max(),
                                    std::numeric_limits<float>::lowest()};
    const std::size_t lengths[] = {200003, 1000};
    for (std::size_t r = 0; r < 2; ++r) {
        original.add_record(r == 0 ? 0.0 : 3600.000123, r == 0 ? 0.001 : 1.0 / 3.0);
        for (std::size_t c = 0; c < 2; ++c) {
            std::vector<float> samples(lengths[r]);
            for (std::size_t i = 0; i < samples.size(); ++i)
                samples[i] = i % 997 < odd.size() ? odd[i % 997] : static_cast<float>(c + 1) * 0.1f * static_cast<float>(i);
            original.append_samples(r, c, samples);
        }
    }
    original.record(1).channel(0).calibrated_unit = L"mmHg";
    original.record(1).channel(0).conversion = {10.0, -5.0, 1, {L"0", L"1", L"-5", L"5"}};
    original.record(0).channel(1).calibrated_unit = L"mL";
    original.record(0).channel(1).conversion = {0.001, 0.0, 6, {}};

    std::string path = ::testing::TempDir() + "document_file_XXXXXX";
    const int descriptor = ::mkstemp(path.data());
    ASSERT_GE(descriptor, 0);
    write_document_file(descriptor, original, streams);
    ::close(descriptor);
    const DocumentFile read = read_document_file(path);
    ::unlink(path.c_str());

    ASSERT_EQ(read.recording.channel_count(), 2u);
    ASSERT_EQ(read.recording.record_count(), 2u);
    for (std::size_t c = 0; c < 2; ++c) {
        EXPECT_EQ(read.recording.channel(c).title(), original.channel(c).title());
        EXPECT_EQ(read.recording.channel(c).unit(), original.channel(c).unit());
    }
    for (std::size_t r = 0; r < 2; ++r) {
        EXPECT_EQ(read.recording.record(r).start_time(), original.record(r).start_time());
        EXPECT_EQ(read.recording.record(r).tick_period(), original.record(r).tick_period());
        for (std::size_t c = 0; c < 2; ++c) {
            SCOPED_TRACE("record " + std::to_string(r) + ", channel " + std::to_string(c));
            const RecordChannel& back = read.recording.record(r).channel(c);
            const RecordChannel& kept = original.record(r).channel(c);
            EXPECT_EQ(back.sample_period, kept.sample_period);
            EXPECT_EQ(back.base_unit, kept.base_unit);
            EXPECT_EQ(back.calibrated_unit, kept.calibrated_unit);
            EXPECT_EQ(back.conversion, kept.conversion);
            ASSERT_EQ(back.samples.size(), kept.samples.size());
            std::size_t differing = 0;
            for (std::size_t i = 0; i < kept.samples.size(); ++i)
                differing += std::bit_cast<std::uint32_t>(back.samples[i]) != std::bit_cast<std::uint32_t>(kept.samples[i]);
            EXPECT_EQ(differing, 0u);
        }
    }
    EXPECT_EQ(read.streams.size(), streams.size());
}

// A Recording stream that does not hold what its header says, or says what no recording can
// be, is refused with the reason before anything is made of it.
TEST(DocumentFile, ARecordingStreamThatDoesNotHoldItsSamplesIsRefused)
{
    const auto stream = [](std::uint32_t version, std::uint32_t records, double period, std::uint32_t rows,
                           const std::string& title) {
        Bytes out;
        out.u32(version).u32(1).u32(records).text(title).text("mmHg");
        out.f64(0.0).f64(period).u32(rows);
        return out.f32(1.0f).f32(2.0f).f32(3.0f).bytes;
    };
    const std::string whole = stream(2, 1, 0.001, 3, "LVP");
    ASSERT_EQ(parse_document_file(file_with_recording(whole)).recording.record(0).channel(0).samples.size(), 3u)
        << "the sound stream reads";
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"a sample short", whole.substr(0, whole.size() - 4), "fewer samples than its records say"},
        {"a sample more", whole + std::string(4, '\0'), "its records say 12"},
        {"cut in the record table", whole.substr(0, 30), "cut short"},
        {"more records than could fit", stream(2, 0xFFFFFFFF, 0.001, 3, "LVP"), "cannot fit"},
        {"more rows than the stream holds", stream(2, 1, 0.001, 0x7FFFFFFE, "LVP"), "fewer samples"},
        {"more rows than a record holds", stream(2, 1, 0.001, 0x7FFFFFFF, "LVP"), "more rows than a record holds"},
        {"no sample period", stream(2, 1, 0.0, 3, "LVP"), "sample period"},
        {"a title that is not UTF-8", stream(2, 1, 0.001, 3, "\xFF"), "not UTF-8"},
        {"a newer version", stream(3, 1, 0.001, 3, "LVP"), "version 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            parse_document_file(file_with_recording(c.bytes));
            ADD_FAILURE() << "read";
        } catch (const DocumentFileError& refused) {
            EXPECT_NE(std::string(refused.what()).find(c.reason), std::string::npos) << refused.what();
        }
    }
}

}  // namespace
}  // namespace kymora

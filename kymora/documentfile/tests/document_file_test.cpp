// The document file keeps the recording's samples bit for bit, its conversions and calibrated
// units, and the modules' streams byte for byte; what does not read is refused whole.

#include "kymora/documentfile/document_file.h"

#include "foundation/storage/compound_file.h"
#include "foundation/storage/layout.h"
#include "kymora/documentfile/memory_store.h"
#include "kymora/documentfile/tests/retyped_entry.h"
#include "kymora/record.h"
#include "platform/com/com_ptr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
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

// What the writer cannot write so that it reads back the same, it refuses before writing.
TEST(DocumentFile, RefusesStreamsItCouldNotKeepApart)
{
    const struct {
        const char* what;
        std::vector<ModuleStream> streams;
    } cases[] = {
        {"a name the storage would cut", {{std::wstring(40, L'a'), 0, ""}}},
        {"a name of 16 characters of 32 units", {{std::wstring(16, L'\U0001F600'), 0, ""}}},
        {"no name", {{L"", 0, ""}}},
        {"the recording's own name", {{L"RECORDING", 0, ""}}},
        {"two names the storage takes as one", {{L"Tavrin", 0, ""}, {L"tavrin", 1, ""}}},
        {"two streams of one index", {{L"Tavrin", 0, "a"}, {L"Tavrin", 0, "b"}}},
        {"an index of five digits", {{L"Tavrin", 10000, ""}}},
    };
    for (const auto& c : cases)
        EXPECT_THROW(document_file_bytes(two_records(), c.streams), DocumentFileError) << c.what;
}

// The file written with a module stream named by `written`, that name then changed in place to
// `name` (UTF-16, at most as long): the bytes a damaged directory holds.
std::string file_with_stream_renamed(const std::vector<ModuleStream>& kept, const std::wstring& written,
                                     const std::wstring& name, unsigned index = 0)
{
    std::vector<ModuleStream> streams = kept;
    streams.push_back({L"Tavrin", index, "renamed"});
    const std::string bytes = document_file_bytes(two_records(), streams);
    const auto utf16 = [](const std::wstring& text) {
        std::string out;
        for (const wchar_t c : text) out += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        return out + std::string(2, '\0');
    };
    std::string renamed = bytes;
    const std::size_t at = bytes.find(utf16(written));
    EXPECT_NE(at, std::string::npos);
    EXPECT_EQ(bytes.find(utf16(written), at + 1), std::string::npos) << "the name stands once";
    std::string replacement = utf16(name);
    replacement.resize(utf16(written).size(), '\0');
    renamed.replace(at, replacement.size(), replacement);
    return renamed;
}

// Two streams of one index would both reach the module, and only one come back from a save;
// "01" would read as stream 1. A file whose directory holds them is refused, naming them.
TEST(DocumentFile, RefusesStreamNamesTheWriterNeverWrites)
{
    const std::vector<ModuleStream> zero = {{L"Tavrin", 0, "first"}};
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"two streams 0", file_with_stream_renamed(zero, L"5839", L"0", 5839), "holds two streams 0"},
        {"0 and 00", file_with_stream_renamed(zero, L"5839", L"00", 5839), "holds 00, which is no module's stream"},
        {"01", file_with_stream_renamed(zero, L"5839", L"01", 5839), "holds 01, which is no module's stream"},
        {"+1", file_with_stream_renamed(zero, L"5839", L"+1", 5839), "holds +1, which is no module's stream"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            const DocumentFile read = parse_document_file(c.bytes);
            ADD_FAILURE() << "read, with " << read.streams.size() << " streams";
        } catch (const DocumentFileError& refused) {
            EXPECT_NE(std::string(refused.what()).find(c.reason), std::string::npos) << refused.what();
        }
    }
    const DocumentFile renamed = parse_document_file(file_with_stream_renamed(zero, L"5839", L"1", 5839));
    ASSERT_EQ(renamed.streams.size(), 2u) << "a name the writer writes reads";
}

// Two storages the storage takes as one (letters folded), or one named as the file's own
// recording, would be written as one: refused.
TEST(DocumentFile, RefusesModuleStoragesTheWriterCouldNotKeepApart)
{
    const auto renamed_module = [](const std::wstring& name) {
        std::string bytes = document_file_bytes(two_records(), {{L"Tavrin", 0, "a"}, {L"Zqxw", 0, "b"}});
        std::string written, wanted;
        for (const wchar_t c : std::wstring(L"Zqxw")) written += {static_cast<char>(c), '\0'};
        for (const wchar_t c : name) wanted += {static_cast<char>(c), '\0'};
        wanted.resize(written.size() + 2 * (name.size() - 4), '\0');
        const std::size_t at = bytes.find(written);
        EXPECT_NE(at, std::string::npos);
        bytes.replace(at, wanted.size(), wanted);
        return bytes;
    };
    for (const std::wstring name : {L"TAVRIN", L"tavrin", L"Host state", L"RECORDING"}) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        EXPECT_THROW(parse_document_file(renamed_module(name)), DocumentFileError);
    }
    EXPECT_EQ(parse_document_file(renamed_module(L"Ok12")).streams.size(), 2u);
}

// A stream where a module's storage belongs would reach no module, which would start anew and
// save a fresh storage in its place: refused naming it, as an entry of no known type is.
TEST(DocumentFile, RefusesAStreamWhereAModulesStorageBelongs)
{
    const std::string bytes = document_file_bytes(two_records(), streams);
    for (const std::wstring module : {L"Tavrin", L"Other"}) {
        SCOPED_TRACE(std::string(module.begin(), module.end()));
        try {
            const DocumentFile read =
                parse_document_file(document_file_tests::with_entry_typed(bytes, module, VSK::kEntryTypeStream));
            ADD_FAILURE() << "read, with " << read.streams.size() << " streams";
        } catch (const DocumentFileError& refused) {
            EXPECT_EQ(std::string(refused.what()),
                      "the file holds a stream " + std::string(module.begin(), module.end()) +
                          ", where only a module's storage belongs beside the file's own streams (Recording, Host "
                          "state)");
        }
    }
    EXPECT_EQ(parse_document_file(document_file_tests::with_entry_typed(bytes, L"Other", VSK::kEntryTypeStorage))
                  .streams.size(),
              streams.size())
        << "a storage typed as one reads";
}

// A conversion no calibration makes (a scale of 0, subnormal or not finite, one that gives the
// channel's samples, as floats, one value, an offset not finite) maps every sample to one value
// or to none: the host state holding one is refused naming the record and channel, and the
// writer never writes one.
// two_records() written with the scale of record 2, channel 1 (mmHg) set to a value no other
// bytes hold, and where those bytes lie: the offset and the prefix index follow them.
struct MarkedScale {
    std::string bytes;
    std::size_t at;
};

MarkedScale marked_scale()
{
    Document document = two_records();
    constexpr double Marked = 12345.678;
    document.record(1).channel(0).conversion.scale = Marked;
    std::string bytes = document_file_bytes(document, {});
    std::uint8_t marked[8];
    VSK::PutU64(marked, std::bit_cast<std::uint64_t>(Marked));
    const std::size_t at = bytes.find(std::string(reinterpret_cast<const char*>(marked), 8));
    EXPECT_NE(at, std::string::npos);
    return {std::move(bytes), at};
}

TEST(DocumentFile, RefusesConversionsThatCannotBe)
{
    const auto [bytes, at] = marked_scale();
    ASSERT_NE(at, std::string::npos);
    // The samples 0.5, -1.25 and 3 at a scale of 1e-300 all become the offset, -5, as floats.
    for (const double bad : {0.0, -0.0, std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                             5e-324, 1e-320, 2.2e-308, -1e-310, 1e-300}) {
        SCOPED_TRACE(bad);
        for (const std::size_t field : {at, at + 8}) {
            if (field == at + 8 && std::isfinite(bad)) continue;  // any finite offset is a conversion's
            std::string damaged = bytes;
            std::uint8_t value[8];
            VSK::PutU64(value, std::bit_cast<std::uint64_t>(bad));
            damaged.replace(field, 8, reinterpret_cast<const char*>(value), 8);
            try {
                parse_document_file(damaged);
                ADD_FAILURE() << "read";
            } catch (const DocumentFileError& refused) {
                EXPECT_NE(std::string(refused.what()).find("the host state's record 2, channel 1 converts with"),
                          std::string::npos)
                    << refused.what();
            }
            Document unsaved = two_records();
            (field == at ? unsaved.record(1).channel(0).conversion.scale
                         : unsaved.record(1).channel(0).conversion.offset) = bad;
            EXPECT_THROW(document_file_bytes(unsaved, {}), DocumentFileError);
        }
    }
}

// The prefix index of a conversion names the prefix letter its calibrated unit begins with:
// another would relabel the values a power of ten away. Indexes without a letter name none.
TEST(DocumentFile, RefusesAPrefixIndexItsUnitDoesNotBeginWith)
{
    const auto [bytes, scale] = marked_scale();
    ASSERT_NE(scale, std::string::npos);
    const std::size_t prefix = scale + 16;
    ASSERT_EQ(VSK::GetU32(reinterpret_cast<const std::uint8_t*>(bytes.data() + prefix)), 1u);
    const auto with_prefix = [&](std::uint32_t index) {
        std::string changed = bytes;
        std::uint8_t word[4];
        VSK::PutU32(word, index);
        changed.replace(prefix, 4, reinterpret_cast<const char*>(word), 4);
        return changed;
    };
    for (const std::uint32_t index : {2u, 6u, 9u, 11u}) {
        SCOPED_TRACE(index);
        try {
            parse_document_file(with_prefix(index));
            ADD_FAILURE() << "read";
        } catch (const DocumentFileError& refused) {
            EXPECT_NE(std::string(refused.what())
                          .find("the host state's record 2, channel 1 gives its unit mmHg the prefix index " +
                                std::to_string(index)),
                      std::string::npos)
                << refused.what();
        }
        Document unsaved = two_records();
        unsaved.record(1).channel(0).conversion.prefix_index = static_cast<std::int32_t>(index);
        EXPECT_THROW(document_file_bytes(unsaved, {}), DocumentFileError);
    }
    // m leads mmHg; 0, 8 and 12 name no prefix.
    for (const std::uint32_t index : {7u, 0u, 8u, 12u})
        EXPECT_EQ(parse_document_file(with_prefix(index)).recording.record(1).channel(0).conversion.prefix_index,
                  static_cast<std::int32_t>(index));
}

// A prefix kept apart from a recording's unit as the recording spells it ("uL", the Greek mu)
// leads the unit as its letter would: the document keeps it and reads back as it was. A
// spelling of another prefix does not.
TEST(DocumentFile, KeepsAPrefixAsTheRecordingSpellsIt)
{
    for (const wchar_t* unit : {L"\u00B5L", L"uL", L"\u03BCS"}) {
        SCOPED_TRACE(std::string(unit, unit + std::wcslen(unit)));
        Document recording;
        recording.add_channel(L"Volume", unit);
        recording.add_record(0.0, 0.001);
        recording.append_samples(0, 0, std::vector<float>{1.0f, 2.0f});
        recording.record(0).channel(0).conversion.prefix_index = 6;
        const DocumentFile read = parse_document_file(document_file_bytes(recording, {}));
        const RecordChannel& part = read.recording.record(0).channel(0);
        EXPECT_EQ(part.base_unit, unit);
        EXPECT_EQ(part.calibrated_unit, unit);
        EXPECT_EQ(part.conversion, (Conversion{1.0, 0.0, 6}));
        recording.record(0).channel(0).conversion.prefix_index = 7;
        EXPECT_THROW(document_file_bytes(recording, {}), DocumentFileError);
    }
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
    original.record(0).channel(1).conversion = {0.001, 0.0, 7, {}};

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
                           const std::string& title, const std::string& unit = "mmHg") {
        Bytes out;
        out.u32(version).u32(1).u32(records).text(title).text(unit);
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
        {"an infinite rate", stream(2, 1, 5e-324, 3, "LVP"), "sample period of 5e-324 s, outside"},
        {"a rate of 1e300 Hz", stream(2, 1, 1e-300, 3, "LVP"), "sample period of 1e-300 s, outside"},
        {"a period of 1e300 s", stream(2, 1, 1e300, 3, "LVP"), "sample period of 1e+300 s, outside"},
        {"a negative period", stream(2, 1, -0.001, 3, "LVP"), "sample period of -0.001 s, outside"},
        {"a title that is not UTF-8", stream(2, 1, 0.001, 3, "\xFF"), "title of channel 1 is not UTF-8"},
        {"a NUL in a title", stream(2, 1, 0.001, 3, std::string("L\0P", 3)),
         "the recording's title of channel 1 holds a NUL character"},
        {"a NUL in a unit", stream(2, 1, 0.001, 3, "LVP", std::string("mm\0Hg", 5)),
         "the recording's unit of channel 1 holds a NUL character"},
        {"a title too long", stream(2, 1, 0.001, 3, std::string(1001, 'P')),
         "the recording's title of channel 1 is 1001 characters long, more than the 1000"},
        {"a title too long to read", stream(2, 1, 0.001, 3, std::string(4001, 'P')),
         "the recording's title of channel 1 is 4001 bytes long"},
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

// What the reader refuses in a channel's texts the writer refuses to write: a NUL, or more
// characters than a title or unit may have.
TEST(DocumentFile, TheWriterRefusesChannelTextsTheReaderWouldRefuse)
{
    const auto saved = [](const std::wstring& title, const std::wstring& unit, const std::wstring& calibrated) {
        Document document;
        document.add_channel(title, unit);
        document.add_record(0.0, 0.001);
        document.append_samples(0, 0, std::vector<float>{1.0f, 2.0f});
        document.record(0).channel(0).calibrated_unit = calibrated;
        return document;
    };
    const std::wstring nul(L"L\0P", 3);
    const std::wstring longer(1001, L'P');
    EXPECT_THROW(document_file_bytes(saved(nul, L"mmHg", L"mmHg"), {}), DocumentFileError);
    EXPECT_THROW(document_file_bytes(saved(L"LVP", nul, nul), {}), DocumentFileError);
    EXPECT_THROW(document_file_bytes(saved(longer, L"mmHg", L"mmHg"), {}), DocumentFileError);
    EXPECT_THROW(document_file_bytes(saved(L"LVP", L"mmHg", longer), {}), DocumentFileError);
    const std::wstring longest(1000, L'P');
    const DocumentFile read = parse_document_file(document_file_bytes(saved(longest, longest, longest), {}));
    EXPECT_EQ(read.recording.channel(0).title(), longest);
    EXPECT_EQ(read.recording.channel(0).unit(), longest);
    EXPECT_EQ(read.recording.record(0).channel(0).calibrated_unit, longest);
}

// A line feed or a carriage return in any text the file stores would break the line of every
// table and message that shows it (a text recording cannot hold either): the reader refuses it
// as it refuses a NUL, naming the text, and the writer refuses to write it.
TEST(DocumentFile, ALineBreakInAStoredTextIsRefusedNamingTheText)
{
    enum Field { Title, Unit, CalibratedUnit, Point1, Point2, Point3, Point4 };
    const struct {
        Field field;
        const char* name;
    } fields[] = {
        {Title, "the recording's title of channel 1"},
        {Unit, "the recording's unit of channel 1"},
        {CalibratedUnit, "the host state's calibrated unit of record 1, channel 1"},
        {Point1, "the host state's calibration point 1 of record 1, channel 1"},
        {Point2, "the host state's calibration point 2 of record 1, channel 1"},
        {Point3, "the host state's calibration point 3 of record 1, channel 1"},
        {Point4, "the host state's calibration point 4 of record 1, channel 1"},
    };
    const struct {
        char byte;
        const char* name;
    } breaks[] = {{'\n', "a line feed"}, {'\r', "a carriage return"}};
    // One record of one channel, calibrated by two points; the field's text holds the break.
    const auto texts = [](Field field, const std::string& broken) {
        std::vector<std::string> held = {"LVP", "V", "mmHg", "0", "1", "-5", "5"};
        held[field] = broken;
        return held;
    };
    for (const auto& f : fields)
        for (const auto& b : breaks) {
            SCOPED_TRACE(std::string(f.name) + ", " + b.name);
            const std::string broken = std::string("m") + b.byte + "Hg";
            const std::vector<std::string> held = texts(f.field, broken);
            Bytes recording;
            recording.u32(2).u32(1).u32(1).text(held[Title]).text(held[Unit]);
            recording.f64(0.0).f64(0.001).u32(2).f32(1.0f).f32(2.0f);
            Bytes state;
            state.u32(1).u32(1).u32(1).text(held[CalibratedUnit]).f64(10.0).f64(-5.0).u32(1).u32(4);
            for (int p = Point1; p <= Point4; ++p) state.text(held[p]);
            try {
                parse_document_file(file_with_recording(recording.bytes, state.bytes));
                ADD_FAILURE() << "read";
            } catch (const DocumentFileError& refused) {
                EXPECT_EQ(std::string(refused.what()), std::string(f.name) + " holds " + b.name);
            }

            std::vector<std::wstring> wide;
            for (const std::string& text : held) wide.push_back(std::wstring(text.begin(), text.end()));
            Document unsaved;
            unsaved.add_channel(wide[Title], wide[Unit]);
            unsaved.add_record(0.0, 0.001);
            unsaved.append_samples(0, 0, std::vector<float>{1.0f, 2.0f});
            unsaved.record(0).channel(0).calibrated_unit = wide[CalibratedUnit];
            unsaved.record(0).channel(0).conversion = {10.0, -5.0, 1, {wide[Point1], wide[Point2], wide[Point3], wide[Point4]}};
            try {
                document_file_bytes(unsaved, {});
                ADD_FAILURE() << "written";
            } catch (const DocumentFileError& refused) {
                const std::string expected = std::string(f.name).replace(0, std::string(f.name).find("'s ") + 3, "") +
                                             " holds " + b.name;
                EXPECT_NE(std::string(refused.what()).find("cannot be kept: its " + expected), std::string::npos)
                    << refused.what();
            }
        }
    // The same texts without the break read and write.
    Bytes recording;
    recording.u32(2).u32(1).u32(1).text("LVP").text("V").f64(0.0).f64(0.001).u32(2).f32(1.0f).f32(2.0f);
    Bytes state;
    state.u32(1).u32(1).u32(1).text("mmHg").f64(10.0).f64(-5.0).u32(1).u32(4).text("0").text("1").text("-5").text("5");
    const DocumentFile read = parse_document_file(file_with_recording(recording.bytes, state.bytes));
    EXPECT_EQ(read.recording.record(0).channel(0).conversion.points, (std::vector<std::wstring>{L"0", L"1", L"-5", L"5"}));
    EXPECT_NO_THROW(document_file_bytes(read.recording, {}));
}

// A document file keeps the most channels a recording may have; a Recording stream that says
// it holds more is refused before any of them is read, and the writer refuses to write more.
TEST(DocumentFile, KeepsTheMostChannelsARecordingMayHaveAndRefusesMore)
{
    constexpr std::size_t most = 16384;
    Document widest;
    for (std::size_t c = 0; c < most; ++c) widest.add_channel(L"c" + std::to_wstring(c), L"V");
    widest.add_record(0.0, 0.001);
    widest.append_samples(0, most - 1, std::vector<float>{1.0f, 2.0f});
    const DocumentFile read = parse_document_file(document_file_bytes(widest, {}));
    ASSERT_EQ(read.recording.channel_count(), most);
    EXPECT_EQ(read.recording.channel(most - 1).title(), L"c16383");
    EXPECT_EQ(read.recording.record(0).channel(most - 1).samples.size(), 2u);

    for (const std::uint32_t channels : {std::uint32_t{most + 1}, std::uint32_t{0xFFFFFFFF}}) {
        SCOPED_TRACE(channels);
        try {
            parse_document_file(file_with_recording(Bytes{}.u32(2).u32(channels).u32(0).bytes));
            ADD_FAILURE() << "read";
        } catch (const DocumentFileError& refused) {
            EXPECT_EQ(std::string(refused.what()), "the recording has " + std::to_string(channels) +
                                                       " channels, more than the 16384 a recording may have");
        }
    }
    widest.add_channel(L"one more", L"V");
    try {
        document_file_bytes(widest, {});
        ADD_FAILURE() << "written";
    } catch (const DocumentFileError& refused) {
        EXPECT_STREQ(refused.what(), "the recording cannot be kept: it has 16385 channels, more than the 16384 a "
                                     "recording may have");
    }
}

}  // namespace
}  // namespace kymora

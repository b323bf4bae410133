/*
 * Saves a document's channels, records and samples to one stream and builds a document back from
 * it. The writer first settles one unit per channel and one head per record, then sends counts,
 * texts, record table and samples through a StreamWriter. The reader peeks at the first four
 * bytes: a small number leads to the binary layout, anything else to the text reader, which draws
 * on the same stream through a ByteSource. The binary path compares the counts and the record
 * table with the bytes left, and makes the document only once they agree exactly.
 */
#include "kymora/documentfile/recording_stream.h"

#include "foundation/storage/layout.h"
#include "kymora/channel.h"
#include "kymora/documentfile/document_file.h"
#include "kymora/documentfile/stream_fields.h"
#include "kymora/hresult_text.h"
#include "kymora/message_text.h"
#include "kymora/recording_file.h"
#include "kymora/recording_source.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace kymora {

namespace {

// Samples go to the stream as they lie in the sample stores.
static_assert(std::endian::native == std::endian::little && sizeof(float) == 4 &&
              std::numeric_limits<float>::is_iec559);

// The only version word the reader takes: another number up to HighestVersionWord is refused as a
// version, a larger one is taken for text.
constexpr std::uint32_t SamplesVersion = 2;
// The text of the older version begins with its header: its first four bytes never read as a
// number this small, and a version word always does.
constexpr std::uint32_t HighestVersionWord = 0xFFFF;
// The least a channel (two empty texts) and a record (two doubles and a row count) take.
constexpr std::uint64_t LeastChannelBytes = 8;
constexpr std::uint64_t LeastRecordBytes = 20;
// In samples, not bytes: a block is 65536 floats, 256 KiB. It bounds the scratch memory for
// reading and for filling gaps, however long a record is.
constexpr std::size_t BlockSamples = std::size_t{1} << 16;
constexpr std::uint64_t TextPiece = std::uint64_t{1} << 20;
constexpr const char* What = "the recording";

// One row of the record table. It is written field by field, so the struct's padding never reaches
// the stream; rows counts the samples of one channel, not of all together.
struct RecordHead {
    double start_time = 0.0;
    double period = 0.0;
    std::uint32_t rows = 0;
};

std::string numbered(const char* what, std::size_t index)
{
    return std::string(what) + " " + std::to_string(index + 1);
}

// The unit a channel's samples are in, which one channel entry holds for every record.
const std::wstring& base_unit(const Document& recording, std::size_t channel)
{
    // With no record there are no samples to fix a unit, so the channel's own is kept.
    if (recording.record_count() == 0) return recording.channel(channel).unit();
    // The reference points into the document, which must stay unchanged while it is used.
    const std::wstring& unit = recording.record(0).channel(channel).base_unit;
    for (std::size_t r = 1; r < recording.record_count(); ++r)
        if (recording.record(r).channel(channel).base_unit != unit)
            throw DocumentFileError("the recording cannot be kept: " + numbered("channel", channel) +
                                    " changes its unit between records");
    return unit;
}

// One sample period and one row count per record: a channel shorter than the others (one still
// sampling) is filled with missing samples.
RecordHead head_of(const Record& record, std::size_t index)
{
    // The tick period stands only for a record without channels; otherwise the first channel's
    // sample period replaces it.
    RecordHead head{record.start_time(), record.tick_period(), 0};
    std::size_t rows = 0;
    for (std::size_t c = 0; c < record.channel_count(); ++c) {
        const RecordChannel& channel = record.channel(c);
        if (c == 0) head.period = channel.sample_period;
        if (channel.sample_period != head.period)
            throw DocumentFileError("the recording cannot be kept: " + numbered("record", index) +
                                    " has channels sampled at different rates");
        // The longest channel sets the rows: channels of 2 and 1 samples give 2, and the second is
        // later filled with one NaN.
        rows = std::max(rows, channel.samples.size());
    }
    head.rows = static_cast<std::uint32_t>(rows);
    return head;
}

// Needs rows to be at least samples.size(), which head_of ensures by taking the longest channel; a
// smaller value would wrap the subtraction below.
void write_samples(StreamWriter& out, const SampleStore& samples, std::size_t rows)
{
    for (std::size_t first = 0; first < samples.size();) {
        const std::span<const float> run = samples.run(first);
        out.bytes(run.data(), run.size_bytes());
        first += run.size();
    }
    // At most one block of NaN, written repeatedly: 200000 missing rows go out as three blocks of
    // 65536 and one of 3392. With nothing missing it is empty and the loop does not run.
    const std::vector<float> missing(std::min(BlockSamples, rows - samples.size()),
                                     std::numeric_limits<float>::quiet_NaN());
    for (std::size_t done = samples.size(); done < rows;) {
        const std::size_t n = std::min(missing.size(), rows - done);
        out.bytes(missing.data(), n * sizeof(float));
        done += n;
    }
}

// The document of the channels and records read, its samples read a block at a time straight
// into its sample stores.
Document read_samples(StreamReader& in, std::vector<std::pair<std::wstring, std::wstring>>& titles,
                      const std::vector<RecordHead>& heads)
{
    Document recording;
    // Channels go in before records, so that each record has them when its samples are read. The
    // texts are moved out, which leaves titles spent.
    for (auto& [title, unit] : titles) recording.add_channel(std::move(title), std::move(unit));
    std::vector<float> block(BlockSamples);
    for (const RecordHead& head : heads) {
        Record& record = recording.add_record(head.start_time, head.period);
        for (std::size_t c = 0; c < record.channel_count(); ++c) {
            SampleStore& store = record.channel(c).samples;
            // The rows were already checked against the stream's size, so a damaged count cannot
            // ask for memory here.
            store.reserve(head.rows);
            for (std::size_t done = 0; done < head.rows;) {
                const std::size_t n = std::min<std::size_t>(block.size(), head.rows - done);
                // A full block is larger than the reader's own buffer, so once that is drained the
                // samples go directly from the stream into block.
                in.bytes(block.data(), n * sizeof(float));
                store.append(std::span<const float>(block.data(), n));
                done += n;
            }
        }
    }
    return recording;
}

// Expects the version word to be consumed already. Checks follow the order of the stream, and
// in.left() shrinks with each read until it should equal the size of the samples alone.
Document read_samples_version(StreamReader& in)
{
    const std::uint32_t channels = in.u32();
    const std::uint32_t records = in.u32();
    if (channels > most_channels)
        throw DocumentFileError("the recording has " + std::to_string(channels) + " channels, more than the " +
                                std::to_string(most_channels) + " a recording may have");
    // Bounds both counts before anything is sized by them: 1 channel and 3 records need at least 8
    // + 60 = 68 bytes. The products are 64-bit, so even the highest counts do not overflow.
    if (channels * LeastChannelBytes + records * LeastRecordBytes > in.left())
        throw DocumentFileError("the recording is cut short: its " + std::to_string(channels) + " channels and " +
                                std::to_string(records) + " records cannot fit in it");
    std::vector<std::pair<std::wstring, std::wstring>> titles;
    for (std::uint32_t c = 0; c < channels; ++c) {
        // Read in a statement of its own: as two arguments of one call, title and unit could be
        // read in either order.
        std::wstring title = in.channel_text("title of " + numbered("channel", c));
        titles.emplace_back(std::move(title), in.channel_text("unit of " + numbered("channel", c)));
    }
    std::vector<RecordHead> heads(records);
    std::uint64_t samples = 0;
    for (std::uint32_t r = 0; r < records; ++r) {
        RecordHead& head = heads[r];
        head.start_time = in.f64();
        head.period = in.f64();
        head.rows = in.u32();
        if (!std::isfinite(head.start_time))
            throw DocumentFileError(numbered("record", r) + " of the recording has a start time of " +
                                    number_text(head.start_time) + " s");
        if (!is_readable_sample_period(head.period))
            throw DocumentFileError(numbered("record", r) + " of the recording has a sample period of " +
                                    number_text(head.period) + " s, outside the " +
                                    number_text(shortest_sample_period) + " to " + number_text(longest_sample_period) +
                                    " s a recording may have");
        // Needed besides the sum below: without channels the rows add nothing to it, and any
        // number would pass.
        if (head.rows > SampleStore::max_samples)
            throw DocumentFileError(numbered("record", r) + " of the recording has more rows than a record holds");
        // Counted against what the stream holds as they come, so that the sum cannot overflow.
        samples += std::uint64_t{head.rows} * channels;
        // The heads of later records still count in left(), so this bound is loose until the last
        // one; the comparison after the loop is exact.
        if (samples > in.left() / sizeof(float))
            throw DocumentFileError("the recording holds fewer samples than its records say: room for " +
                                    std::to_string(in.left() / sizeof(float)) + ", records 1 to " +
                                    std::to_string(r + 1) + " need " + std::to_string(samples));
    }
    // Catches surplus and odd bytes too: with 3 samples due and 13 bytes left, 13 / 4 = 3 passes
    // above, but 12 is not 13.
    if (samples * sizeof(float) != in.left())
        throw DocumentFileError("the recording holds " + std::to_string(in.left()) + " bytes of samples, its records say " +
                                std::to_string(samples * sizeof(float)));

    // Counts that match the stream may still exceed memory; the half-built document is then
    // dropped and the caller sees a DocumentFileError like any other refusal.
    try {
        return read_samples(in, titles, heads);
    } catch (const std::bad_alloc&) {
        throw DocumentFileError("not enough memory for the recording's " + std::to_string(samples) + " samples");
    }
}

// The stream's bytes for the text reader, which reads them as often as it needs.
class StreamSource final : public ByteSource {
public:
    // Expects the stream at its start, since position_ counts from 0.
    explicit StreamSource(IStream& stream) : stream_(stream)
    {
        STATSTG stat{};
        // Without STATFLAG_NONAME, Stat would allocate a name that the caller has to free.
        check(stream_.Stat(&stat, STATFLAG_NONAME));
        size_ = stat.cbSize.QuadPart;
    }

    std::size_t read(char* out, std::size_t capacity) override
    {
        ULONG got = 0;
        // Never asks beyond the size: 10 bytes before the end, a capacity of 4096 becomes 10, and
        // at the end 0, which returns 0. TextPiece keeps the count within a ULONG.
        const auto count = static_cast<ULONG>(std::min<std::uint64_t>({capacity, size_ - position_, TextPiece}));
        check(stream_.Read(out, count, &got));
        // A chain shorter than the stream's size would end the text early and unseen.
        if (got == 0 && count != 0) throw DocumentFileError("the recording ends before its size");
        position_ += got;
        return got;
    }
    void rewind() override
    {
        check(stream_.Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr));
        // Must change together with the seek, or read() would misjudge how much is left.
        position_ = 0;
    }
    std::uint64_t size() const noexcept override { return size_; }

private:
    static void check(HRESULT hr)
    {
        // Only failure codes throw; a success code such as S_FALSE passes, and read() judges by
        // the bytes it got.
        if (FAILED(hr)) throw DocumentFileError("the recording cannot be read: " + hresult_text(hr), hr);
    }

    // Borrowed without AddRef: the stream must outlive this source.
    IStream& stream_;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
};

}  // namespace

void write_recording_stream(IStream& stream, const Document& recording)
{
    if (recording.channel_count() > most_channels)
        throw DocumentFileError("the recording cannot be kept: it has " + std::to_string(recording.channel_count()) +
                                " channels, more than the " + std::to_string(most_channels) + " a recording may have");
    if (recording.record_count() > std::numeric_limits<std::uint32_t>::max())
        throw DocumentFileError("the recording cannot be kept: it has too many records");
    // Pointers into the recording, valid because it is not changed during the call. Units and
    // heads are gathered before the writer exists, so a refusal there leaves the stream untouched.
    std::vector<const std::wstring*> units;
    for (std::size_t c = 0; c < recording.channel_count(); ++c) units.push_back(&base_unit(recording, c));
    std::vector<RecordHead> heads;
    for (std::size_t r = 0; r < recording.record_count(); ++r) heads.push_back(head_of(recording.record(r), r));

    StreamWriter out(stream, What);
    out.u32(SamplesVersion);
    out.u32(static_cast<std::uint32_t>(recording.channel_count()));
    out.u32(static_cast<std::uint32_t>(recording.record_count()));
    for (std::size_t c = 0; c < recording.channel_count(); ++c) {
        out.channel_text(recording.channel(c).title(), "title of " + numbered("channel", c));
        // The unit the samples are in, taken from the records, which is not necessarily the
        // channel's own.
        out.channel_text(*units[c], "unit of " + numbered("channel", c));
    }
    for (const RecordHead& head : heads) {
        out.f64(head.start_time);
        out.f64(head.period);
        out.u32(head.rows);
    }
    // Record by record, then channel by channel: read_samples relies on this same nesting, as
    // nothing in the stream marks where a channel's samples begin.
    for (std::size_t r = 0; r < recording.record_count(); ++r)
        for (std::size_t c = 0; c < recording.channel_count(); ++c)
            write_samples(out, recording.record(r).channel(c).samples, heads[r].rows);
    // StreamWriter has no destructor that flushes, so without this call the buffered tail would be
    // missing.
    out.finish();
}

Document read_recording_stream(IStream& stream)
{
    std::uint8_t head[4] = {};
    ULONG got = 0;
    const HRESULT read = stream.Read(head, sizeof head, &got);
    // Back to the start, because both readers begin there: StreamReader measures what is left from
    // the current position.
    const HRESULT back = stream.Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    if (FAILED(read) || FAILED(back))
        throw DocumentFileError("the recording cannot be read: " + hresult_text(FAILED(read) ? read : back),
                                FAILED(read) ? read : back);
    // Little-endian: 02 00 00 00 gives 2, while four ASCII letters give at least 0x41414141. The
    // zeroed array keeps a short read defined, and the test of got sends such a stream to the text
    // reader.
    const std::uint32_t version = VSK::GetU32(head);
    if (got == sizeof head && version <= HighestVersionWord) {
        if (version != SamplesVersion)
            throw DocumentFileError("the recording is of version " + std::to_string(version) +
                                    ", this kymora reads its text and version " + std::to_string(SamplesVersion));
        StreamReader in(stream, What);
        // Skips the version word already examined, so that left() covers just what follows it.
        in.u32();
        return read_samples_version(in);
    }
    StreamSource source(stream);
    return read_recording(source);
}

}  // namespace kymora

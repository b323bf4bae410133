/*
 * Writes and reads back the units and conversions of a recording as a flat run of fields: version,
 * record count, channel count, then one entry per channel, record by record. Nothing in the stream
 * labels an entry, so writer and reader must walk records and channels in the same order and take
 * the fields in the same sequence. Both sides put each conversion through check_conversion. The
 * reader needs a recording that already has its records, channels and samples, since it compares
 * the counts and checks against the samples.
 */
#include "kymora/documentfile/host_state.h"

#include "kymora/documentfile/document_file.h"
#include "kymora/kept_conversion.h"
#include "kymora/record.h"

#include <cstdint>

namespace kymora {

namespace {

constexpr std::uint32_t HostStateVersion = 1;
constexpr std::uint32_t CalibrationPointCount = 4;

std::string place(std::size_t record, std::size_t channel)
{
    // Numbers count from 1 in messages: place(0, 2) gives "record 1, channel 3".
    return "record " + std::to_string(record + 1) + ", channel " + std::to_string(channel + 1);
}

// Refused as a calibration would refuse it, naming where it stands.
void check_conversion(const std::wstring& unit, const Conversion& conversion, const SampleStore& samples,
                      const std::string& whose, std::size_t record, std::size_t channel)
{
    if (const std::optional<std::string> why = why_conversion_not_kept(unit, conversion, samples))
        throw DocumentFileError(whose + " " + place(record, channel) + " " + *why);
}

}  // namespace

void write_host_state(StreamWriter& out, const Document& recording)
{
    // A separate pass before the first field goes out, so a refused conversion leaves no partly
    // written state in the stream.
    for (std::size_t r = 0; r < recording.record_count(); ++r)
        for (std::size_t c = 0; c < recording.channel_count(); ++c) {
            const RecordChannel& channel = recording.record(r).channel(c);
            check_conversion(channel.calibrated_unit, channel.conversion, channel.samples,
                             "the recording cannot be kept: its", r, c);
        }
    out.u32(HostStateVersion);
    out.u32(static_cast<std::uint32_t>(recording.record_count()));
    out.u32(static_cast<std::uint32_t>(recording.channel_count()));
    for (std::size_t r = 0; r < recording.record_count(); ++r)
        for (std::size_t c = 0; c < recording.channel_count(); ++c) {
            const RecordChannel& channel = recording.record(r).channel(c);
            out.channel_text(channel.calibrated_unit, "calibrated unit of " + place(r, c));
            out.f64(channel.conversion.scale);
            out.f64(channel.conversion.offset);
            // The cast keeps the bits, and the reader casts back: -1 is stored as 4294967295 and
            // comes back as -1.
            out.u32(static_cast<std::uint32_t>(channel.conversion.prefix_index));
            const bool points = channel.conversion.points.size() == CalibrationPointCount;
            // The count goes before the points, so the reader knows whether four texts or the next
            // channel's unit follows.
            out.u32(points ? CalibrationPointCount : 0);
            if (points)
                for (std::size_t p = 0; p < CalibrationPointCount; ++p)
                    out.text(channel.conversion.points[p],
                             "calibration point " + std::to_string(p + 1) + " of " + place(r, c));
        }
    out.finish();
}

void apply_host_state(StreamReader& in, Document& recording)
{
    const std::uint32_t version = in.u32();
    if (version != HostStateVersion)
        throw DocumentFileError("the host state is of version " + std::to_string(version) + ", this kymora reads " +
                                std::to_string(HostStateVersion));
    // The || reads the record count first and the channel count second, as they were written;
    // swapping the operands would compare each with the other's field.
    if (in.u32() != recording.record_count() || in.u32() != recording.channel_count())
        throw DocumentFileError("the host state does not hold the recording's records and channels");
    // Read whole before anything is applied: a bad state changes nothing.
    std::vector<std::pair<std::wstring, Conversion>> states;
    for (std::size_t r = 0; r < recording.record_count(); ++r)
        for (std::size_t c = 0; c < recording.channel_count(); ++c) {
            std::wstring unit = in.channel_text("calibrated unit of " + place(r, c));
            Conversion conversion;
            conversion.scale = in.f64();
            conversion.offset = in.f64();
            conversion.prefix_index = static_cast<std::int32_t>(in.u32());
            check_conversion(unit, conversion, recording.record(r).channel(c).samples, "the host state's", r, c);
            const std::uint32_t points = in.u32();
            // Checked before the loop, so a damaged count cannot drive it: only 0 or 4 points are
            // ever read.
            if (points != 0 && points != CalibrationPointCount)
                throw DocumentFileError("the host state holds a conversion of " + std::to_string(points) + " points");
            for (std::uint32_t p = 0; p < points; ++p)
                conversion.points.push_back(
                    in.text("calibration point " + std::to_string(p + 1) + " of " + place(r, c)));
            states.emplace_back(std::move(unit), std::move(conversion));
        }
    // Bytes left over mean the stream was not written for this recording's shape, even though the
    // counts matched.
    if (in.left() != 0) throw DocumentFileError("the host state holds more than the recording's records and channels");
    // The list has one entry per channel in the order of the loops below, so one iterator stays in
    // step. With 2 records of 3 channels, record 1's channel 0 takes entry 3 (all from 0).
    auto state = states.begin();
    for (std::size_t r = 0; r < recording.record_count(); ++r)
        for (std::size_t c = 0; c < recording.channel_count(); ++c, ++state) {
            RecordChannel& channel = recording.record(r).channel(c);
            channel.calibrated_unit = std::move(state->first);
            channel.conversion = std::move(state->second);
        }
}

}  // namespace kymora

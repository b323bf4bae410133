#include "kymora/documentfile/host_state.h"

#include "kymora/calc/units_object.h"
#include "kymora/documentfile/document_file.h"
#include "kymora/message_text.h"
#include "kymora/record.h"
#include "kymora/unit_prefix.h"
#include "kymora/utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kymora {

namespace {

constexpr std::uint32_t HostStateVersion = 1;
constexpr std::uint32_t CalibrationPointCount = 4;

std::string place(std::size_t record, std::size_t channel)
{
    return "record " + std::to_string(record + 1) + ", channel " + std::to_string(channel + 1);
}

// Whether the conversion gives the channel's samples, which differ, one value as the host serves
// them (as floats): the two ends of their range then meet, and nothing is left to analyse.
bool collapses(const Conversion& conversion, const SampleStore& samples)
{
    if (conversion.scale == 1.0 && conversion.offset == 0.0) return false;
    float lowest = std::numeric_limits<float>::infinity();
    float highest = -std::numeric_limits<float>::infinity();
    for (std::size_t first = 0; first < samples.size();) {
        const std::span<const float> run = samples.run(first);
        for (const float sample : run)
            if (std::isfinite(sample)) {
                lowest = std::min(lowest, sample);
                highest = std::max(highest, sample);
            }
        first += run.size();
    }
    return lowest < highest && static_cast<float>(conversion.to_calibrated(lowest)) ==
                                   static_cast<float>(conversion.to_calibrated(highest));
}

// Refused as a calibration would refuse it, naming where it stands.
void check_conversion(const Conversion& conversion, const SampleStore& samples, const std::string& whose,
                      std::size_t record, std::size_t channel)
{
    const std::string converts = whose + " " + place(record, channel) + " converts with a scale of " +
                                 number_text(conversion.scale) + " and an offset of " + number_text(conversion.offset);
    if (!is_usable_conversion(conversion.scale, conversion.offset))
        throw DocumentFileError(converts + ": a conversion takes a finite scale other than 0, not subnormal, and a "
                                           "finite offset");
    if (collapses(conversion, samples))
        throw DocumentFileError(converts + ", which gives all the channel's samples one value");
}

// The prefix a conversion names leads its unit's text, as its letter or as a recording spells it
// ("uL"): any other would relabel the values.
void check_prefix(const std::wstring& unit, std::int32_t index, const std::string& whose, std::size_t record,
                  std::size_t channel)
{
    const wchar_t letter = calc::prefix_letter(index);
    const std::optional<PrefixedUnitText> spelled = split_unit_prefix(unit);
    if (letter != 0 && (unit.empty() || unit.front() != letter) && !(spelled && spelled->prefix_index == index))
        throw DocumentFileError(whose + " " + place(record, channel) + " gives its unit " +
                                escaped_prefix(encode_utf8(unit), 40) + " the prefix index " + std::to_string(index) +
                                ", whose letter " + encode_utf8(std::wstring(1, letter)) + " the unit does not begin with");
}

}  // namespace

void write_host_state(StreamWriter& out, const Document& recording)
{
    for (std::size_t r = 0; r < recording.record_count(); ++r)
        for (std::size_t c = 0; c < recording.channel_count(); ++c) {
            const RecordChannel& channel = recording.record(r).channel(c);
            check_conversion(channel.conversion, channel.samples, "the recording cannot be kept: its", r, c);
            check_prefix(channel.calibrated_unit, channel.conversion.prefix_index, "the recording cannot be kept: its",
                         r, c);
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
            out.u32(static_cast<std::uint32_t>(channel.conversion.prefix_index));
            const bool points = channel.conversion.points.size() == CalibrationPointCount;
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
            check_conversion(conversion, recording.record(r).channel(c).samples, "the host state's", r, c);
            conversion.prefix_index = static_cast<std::int32_t>(in.u32());
            check_prefix(unit, conversion.prefix_index, "the host state's", r, c);
            const std::uint32_t points = in.u32();
            if (points != 0 && points != CalibrationPointCount)
                throw DocumentFileError("the host state holds a conversion of " + std::to_string(points) + " points");
            for (std::uint32_t p = 0; p < points; ++p)
                conversion.points.push_back(
                    in.text("calibration point " + std::to_string(p + 1) + " of " + place(r, c)));
            states.emplace_back(std::move(unit), std::move(conversion));
        }
    if (in.left() != 0) throw DocumentFileError("the host state holds more than the recording's records and channels");
    auto state = states.begin();
    for (std::size_t r = 0; r < recording.record_count(); ++r)
        for (std::size_t c = 0; c < recording.channel_count(); ++c, ++state) {
            RecordChannel& channel = recording.record(r).channel(c);
            channel.calibrated_unit = std::move(state->first);
            channel.conversion = std::move(state->second);
        }
}

}  // namespace kymora

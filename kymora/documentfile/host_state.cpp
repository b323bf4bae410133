#include "kymora/documentfile/host_state.h"

#include "kymora/documentfile/document_file.h"
#include "kymora/record.h"
#include "kymora/utf8.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

namespace kymora {

namespace {

constexpr std::uint32_t HostStateVersion = 1;
constexpr std::uint32_t CalibrationPointCount = 4;

class Writer {
public:
    void u32(std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<char>(value >> shift & 0xFF));
    }
    void f64(double value)
    {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        u32(static_cast<std::uint32_t>(bits));
        u32(static_cast<std::uint32_t>(bits >> 32));
    }
    void text(const std::wstring& value)
    {
        std::string encoded;
        append_utf8(encoded, value);
        u32(static_cast<std::uint32_t>(encoded.size()));
        bytes_ += encoded;
    }
    std::string take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Every read checks what is left first, so no count read from the bytes can make it read or
// allocate beyond them.
class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}

    std::uint32_t u32()
    {
        need(4);
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= std::uint32_t{static_cast<unsigned char>(bytes_[at_ + i])} << (8 * i);
        at_ += 4;
        return value;
    }
    double f64()
    {
        const std::uint64_t low = u32();
        return std::bit_cast<double>(low | std::uint64_t{u32()} << 32);
    }
    std::wstring text()
    {
        const std::uint32_t length = u32();
        need(length);
        const std::optional<std::wstring> decoded = decode_utf8(std::string_view(bytes_).substr(at_, length));
        if (!decoded) throw DocumentFileError("the host state holds a unit that is not UTF-8");
        at_ += length;
        return *decoded;
    }
    bool done() const { return at_ == bytes_.size(); }

private:
    void need(std::size_t count) const
    {
        if (bytes_.size() - at_ < count) throw DocumentFileError("the host state is cut short");
    }

    const std::string& bytes_;
    std::size_t at_ = 0;
};

}  // namespace

std::string host_state_bytes(const Document& recording)
{
    Writer out;
    out.u32(HostStateVersion);
    out.u32(static_cast<std::uint32_t>(recording.record_count()));
    out.u32(static_cast<std::uint32_t>(recording.channel_count()));
    for (std::size_t r = 0; r < recording.record_count(); ++r)
        for (std::size_t c = 0; c < recording.channel_count(); ++c) {
            const RecordChannel& channel = recording.record(r).channel(c);
            out.text(channel.calibrated_unit);
            out.f64(channel.conversion.scale);
            out.f64(channel.conversion.offset);
            out.u32(static_cast<std::uint32_t>(channel.conversion.prefix_index));
            const bool points = channel.conversion.points.size() == CalibrationPointCount;
            out.u32(points ? CalibrationPointCount : 0);
            if (points)
                for (const std::wstring& point : channel.conversion.points) out.text(point);
        }
    return out.take();
}

void apply_host_state(const std::string& bytes, Document& recording)
{
    Reader in(bytes);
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
            std::wstring unit = in.text();
            Conversion conversion;
            conversion.scale = in.f64();
            conversion.offset = in.f64();
            conversion.prefix_index = static_cast<std::int32_t>(in.u32());
            const std::uint32_t points = in.u32();
            if (points != 0 && points != CalibrationPointCount)
                throw DocumentFileError("the host state holds a conversion of " + std::to_string(points) + " points");
            for (std::uint32_t p = 0; p < points; ++p) conversion.points.push_back(in.text());
            states.emplace_back(std::move(unit), std::move(conversion));
        }
    if (!in.done()) throw DocumentFileError("the host state holds more than the recording's records and channels");
    auto state = states.begin();
    for (std::size_t r = 0; r < recording.record_count(); ++r)
        for (std::size_t c = 0; c < recording.channel_count(); ++c, ++state) {
            RecordChannel& channel = recording.record(r).channel(c);
            channel.calibrated_unit = std::move(state->first);
            channel.conversion = std::move(state->second);
        }
}

}  // namespace kymora

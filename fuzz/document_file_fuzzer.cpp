// The document file reader on any bytes: a refusal or a document with its modules' streams.
// What it reads, the writer writes, and the written file reads back to the same recording,
// host state and streams.
#include "fuzz/property.h"
#include "kymora/documentfile/document_file.h"
#include "kymora/record.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Compares samples by their bits rather than with ==: under == a NaN differs even from itself, and
// 0.0 equals -0.0. Here a NaN has to come back with the same payload and a zero with the same
// sign.
bool same_samples(const kymora::SampleStore& a, const kymora::SampleStore& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) return false;
    return true;
}

// Scale and offset follow the same bit rule as the samples, so a conversion holding a NaN can
// still match. The prefix index and the points go by ==.
bool same_conversion(const kymora::Conversion& a, const kymora::Conversion& b)
{
    return std::bit_cast<std::uint64_t>(a.scale) == std::bit_cast<std::uint64_t>(b.scale) &&
           std::bit_cast<std::uint64_t>(a.offset) == std::bit_cast<std::uint64_t>(b.offset) &&
           a.prefix_index == b.prefix_index && a.points == b.points;
}

bool same_recording(const kymora::Document& a, const kymora::Document& b)
{
    // Equal counts come first, because the loops below index b with the bounds of a.
    if (a.channel_count() != b.channel_count() || a.record_count() != b.record_count()) return false;
    for (std::size_t c = 0; c < a.channel_count(); ++c)
        if (a.channel(c).title() != b.channel(c).title() || a.channel(c).unit() != b.channel(c).unit()) return false;
    for (std::size_t r = 0; r < a.record_count(); ++r) {
        const kymora::Record& x = a.record(r);
        const kymora::Record& y = b.record(r);
        if (std::bit_cast<std::uint64_t>(x.start_time()) != std::bit_cast<std::uint64_t>(y.start_time()) ||
            std::bit_cast<std::uint64_t>(x.tick_period()) != std::bit_cast<std::uint64_t>(y.tick_period()))
            return false;
        // Units and conversion belong to a channel within a record, so one channel may differ from
        // record to record and is compared anew in each.
        for (std::size_t c = 0; c < a.channel_count(); ++c) {
            const kymora::RecordChannel& p = x.channel(c);
            const kymora::RecordChannel& q = y.channel(c);
            if (p.base_unit != q.base_unit || p.calibrated_unit != q.calibrated_unit ||
                !same_conversion(p.conversion, q.conversion) || !same_samples(p.samples, q.samples))
                return false;
        }
    }
    return true;
}

// The streams by module and index: the reader gives them in the file's order.
std::vector<kymora::ModuleStream> sorted(std::vector<kymora::ModuleStream> streams)
{
    // The vector came in by value, so sorting it leaves the caller's streams in the order the
    // reader gave.
    std::sort(streams.begin(), streams.end(), [](const kymora::ModuleStream& a, const kymora::ModuleStream& b) {
        return std::tie(a.module, a.index) < std::tie(b.module, b.index);
    });
    return streams;
}

bool same_streams(const std::vector<kymora::ModuleStream>& a, const std::vector<kymora::ModuleStream>& b)
{
    const auto x = sorted(a);
    const auto y = sorted(b);
    // Passing both end iterators makes std::equal compare the lengths too: a lost or extra stream
    // counts as a difference and neither range is read past its end.
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const auto& p, const auto& q) {
        return p.module == q.module && p.index == q.index && p.bytes == q.bytes;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kymora::DocumentFile file;
    try {
        // The explicit size keeps zero bytes in the input, where a plain C string would end at the
        // first one.
        file = kymora::parse_document_file(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const kymora::DocumentFileError&) {
        // Only DocumentFileError counts as a refusal. Another exception type leaves the function
        // uncaught and ends the run as a crash.
        return 0;
    }
    std::string written;
    try {
        written = kymora::document_file_bytes(file.recording, file.streams);
    } catch (const kymora::DocumentFileError& refused) {
        // The writer's reason is printed first, since the property below carries only a fixed
        // message.
        std::fprintf(stderr, "the writer refuses what was read: %s\n", refused.what());
        fuzz::require(false, "what the reader reads, the writer writes");
    }
    kymora::DocumentFile again;
    try {
        again = kymora::parse_document_file(written);
    } catch (const kymora::DocumentFileError& refused) {
        std::fprintf(stderr, "the written file is refused: %s\n", refused.what());
        fuzz::require(false, "what the writer writes reads back");
    }
    // Parsed contents are compared, not bytes, so the written file may be laid out differently
    // from the input.
    fuzz::require(same_recording(again.recording, file.recording), "the written file reads back to the same recording");
    fuzz::require(same_streams(again.streams, file.streams), "the written file reads back to the same streams");
    return 0;
}

/*
 * Copies a recording into the host's document block by block on the calling thread, telling the
 * online sinks and the progress callback as it goes. Channels and block size are checked before
 * anything changes. A scope object then holds the sampling state for the whole loop, so a normal
 * end and an exception both switch it off.
 */
#include "kymora/hostobjects/recording_player.h"

#include "kymora/calc/calc_document.h"
#include "kymora/document.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kymora::hostobjects {

namespace {

// Channels are matched by position as well as title, because the copy loop uses one index for both
// documents.
void check_channels(const kymora::Document& target, const kymora::Document& recording)
{
    if (target.channel_count() != recording.channel_count())
        throw std::invalid_argument("the document does not have the recording's channels");
    for (std::size_t c = 0; c < recording.channel_count(); ++c)
        if (target.channel(c).title() != recording.channel(c).title())
            throw std::invalid_argument("the document does not have the recording's channels");
}

std::int64_t total_ticks(const kymora::Document& recording)
{
    std::int64_t total = 0;
    for (std::size_t r = 0; r < recording.record_count(); ++r) total += recording.record(r).length();
    return total;
}

// Whatever ends the play, the document no longer samples and no record grows.
class SamplingScope {
public:
    explicit SamplingScope(HostDocument& host) : host_(host) { host_.engine().set_sampling(true); }
    SamplingScope(const SamplingScope&) = delete;
    SamplingScope& operator=(const SamplingScope&) = delete;
    // Growth ends on all the document's records before sampling is switched off. After an
    // exception this also covers the record that was being filled.
    ~SamplingScope()
    {
        kymora::Document& document = host_.document();
        for (std::size_t r = 0; r < document.record_count(); ++r) document.record(r).set_growing(false);
        host_.engine().set_sampling(false);
    }

private:
    HostDocument& host_;
};

}  // namespace

void play_recording(HostDocument& host, const kymora::Document& recording, std::int64_t block,
                    const std::function<void(double)>& progress)
{
    kymora::Document& target = host.document();
    check_channels(target, recording);
    if (block <= 0) throw std::invalid_argument("a block of no ticks");
    services::OnlineDataService& online = host.online();
    const double total = static_cast<double>(std::max<std::int64_t>(total_ticks(recording), 1));
    std::int64_t played = 0;

    // Held in an optional so that the normal path can end it before the sinks hear
    // SamplingStopped; an exception ends it by unwinding.
    std::optional<SamplingScope> sampling(std::in_place, host);
    online.tell([](IOnlineDataSink& sink) { sink.SamplingStarted(0); });
    std::vector<float> samples;
    for (std::size_t r = 0; r < recording.record_count(); ++r) {
        const Record& source = recording.record(r);
        Record& record = target.add_record(source.start_time(), source.tick_period());
        // Taken from the target, which may already hold records, so it can differ from r. The
        // samples and the sink messages use this index.
        const std::size_t index = target.record_count() - 1;
        for (std::size_t c = 0; c < source.channel_count(); ++c) {
            record.channel(c).calibrated_unit = source.channel(c).calibrated_unit;
            record.channel(c).conversion = source.channel(c).conversion;
        }
        record.set_growing(true);
        online.tell([&](IOnlineDataSink& sink) {
            sink.BlockStarted(static_cast<LONG>(index), 0, 0, 0, 0, 0, 0, 0, OnlineTrue);
        });
        const std::int64_t length = source.length();
        for (std::int64_t first = 0; first < length; first += block) {
            for (std::size_t c = 0; c < source.channel_count(); ++c) {
                // A channel may hold fewer ticks than its record. With blocks of 4, the block at 8
                // reads one sample from a channel of 9 ticks and skips a channel of 8.
                const std::int64_t end = std::min(first + block, source.tick_count(c));
                if (end <= first) continue;
                samples.resize(static_cast<std::size_t>(end - first));
                source.channel(c).samples.read(static_cast<std::size_t>(first), samples);
                target.append_samples(index, c, samples);
            }
            // Counts record ticks once, whatever the number of channels, and clips the last block:
            // length 10 in blocks of 4 adds 4, 4 and 2.
            played += std::min(block, length - first);
            online.tell([](IOnlineDataSink& sink) { sink.NewData(0); });
            if (progress) progress(static_cast<double>(played) / total);
        }
        record.set_growing(false);
        online.tell([&](IOnlineDataSink& sink) { sink.BlockEnded(static_cast<LONG>(index), static_cast<LONG>(length)); });
    }
    sampling.reset();
    online.tell([](IOnlineDataSink& sink) { sink.SamplingStopped(0); });
}

}  // namespace kymora::hostobjects

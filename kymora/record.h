#pragma once

#include "kymora/conversion.h"
#include "kymora/kymora_api.h"
#include "kymora/sample_store.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kymora {

// The sample periods a record read from a file may have: 1 ns to 1e6 s, a rate of 1 GHz down
// to one sample in 11.6 days, beyond any recorder either way. Outside them a rate or a time is
// no longer a finite number a reader can work with (a period of 5e-324 s is an infinite rate).
inline constexpr double shortest_sample_period = 1e-9;
inline constexpr double longest_sample_period = 1e6;
inline bool is_readable_sample_period(double seconds) noexcept
{
    return seconds >= shortest_sample_period && seconds <= longest_sample_period;
}

// One channel's part of a record. Samples are kept in the base unit.
struct RecordChannel {
    double sample_period = 0.0;  // seconds
    std::wstring base_unit;
    std::wstring calibrated_unit;
    Conversion conversion;
    SampleStore samples;
};

// A block of samples recorded without a break. Its channels are the document's, in order;
// the document adds them.
class KYMORA_API Record {
public:
    // Throws std::invalid_argument unless tick_period is finite and > 0.
    Record(double start_time, double tick_period);

    double start_time() const noexcept { return start_time_; }  // seconds
    double tick_period() const noexcept { return tick_period_; }  // seconds

    std::size_t channel_count() const noexcept { return channels_.size(); }
    // Throw std::out_of_range for a bad index.
    RecordChannel& channel(std::size_t index);
    const RecordChannel& channel(std::size_t index) const;

    void append(std::size_t channel, std::span<const float> values);

    // The ticks a channel's samples cover, and the longest of them.
    std::int64_t tick_count(std::size_t channel) const;
    std::int64_t length() const noexcept;

    // Growing while the host records into it: its sources then have "no data yet" where its
    // samples run out, and see its end only once it stops growing.
    bool growing() const noexcept { return growing_; }
    void set_growing(bool growing) noexcept { growing_ = growing; }

private:
    friend class Document;
    void add_channel(double sample_period, const std::wstring& unit);

    double start_time_;
    double tick_period_;
    bool growing_ = false;
    // Held by pointer so that a channel's part never moves when another is added.
    std::vector<std::unique_ptr<RecordChannel>> channels_;
};

}  // namespace kymora

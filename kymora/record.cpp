/*
 * Keeps a record's channels on a common tick grid, converting each channel's sample count into
 * ticks.
 */
#include "kymora/record.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kymora {

Record::Record(double start_time, double tick_period) : start_time_(start_time), tick_period_(tick_period)
{
    if (!std::isfinite(start_time))
        throw std::invalid_argument("a record's start time must be finite");
    // tick_count divides by the period, so zero must not get in; NaN is caught by the finiteness
    // test.
    if (!std::isfinite(tick_period) || tick_period <= 0.0)
        throw std::invalid_argument("a record's tick period must be finite and positive");
}

RecordChannel& Record::channel(std::size_t index)
{
    if (index >= channels_.size())
        throw std::out_of_range("no such channel in the record");
    // The channel lives behind its own pointer, so this reference stays valid when add_channel
    // grows the list.
    return *channels_[index];
}

const RecordChannel& Record::channel(std::size_t index) const
{
    if (index >= channels_.size())
        throw std::out_of_range("no such channel in the record");
    return *channels_[index];
}

void Record::append(std::size_t channel, std::span<const float> values)
{
    this->channel(channel).samples.append(values);
}

std::int64_t Record::tick_count(std::size_t channel) const
{
    const RecordChannel& part = this->channel(channel);
    // Rounded to the nearest tick: 1000 samples of 0.001 with a tick period of 0.01 give 100, even
    // if the quotient falls just short of it.
    return std::llround(static_cast<double>(part.samples.size()) * part.sample_period / tick_period_);
}

std::int64_t Record::length() const noexcept
{
    // A record without channels has length 0; otherwise the longest channel decides.
    std::int64_t longest = 0;
    for (std::size_t i = 0; i < channels_.size(); ++i)
        longest = std::max(longest, tick_count(i));
    return longest;
}

void Record::add_channel(double sample_period, const std::wstring& unit)
{
    auto part = std::make_unique<RecordChannel>();
    part->sample_period = sample_period;
    part->base_unit = unit;
    part->calibrated_unit = unit;
    channels_.push_back(std::move(part));
}

}  // namespace kymora

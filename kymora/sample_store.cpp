/*
 * Grows and reads a channel's chunked samples. Single appends write through a cached tail pointer
 * and come to find_tail when it is used up or unknown; bulk appends locate each chunk themselves
 * and then drop that cache. Reads go chunk by chunk through run.
 */
#include "kymora/sample_store.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace kymora {

float SampleStore::at(std::size_t index) const
{
    if (index >= size_)
        throw std::out_of_range("sample index past the end of the record");
    return (*this)[index];
}

void SampleStore::reserve(std::size_t count)
{
    if (count > max_samples)
        throw std::length_error("a record cannot hold that many samples");
    while (allocated_ < count) {
        // Chunks are added whole: reserve(200) makes 64 + 64 + 128 = 256 places.
        const std::size_t capacity = capacity_of(chunks_.size());
        chunks_.push_back(std::make_unique_for_overwrite<float[]>(capacity));
        allocated_ += capacity;
    }
}

SampleStore::SampleStore(SampleStore&& other) noexcept
    : chunks_(std::move(other.chunks_)),
      size_(std::exchange(other.size_, 0)),
      allocated_(std::exchange(other.allocated_, 0)),
      tail_(std::exchange(other.tail_, nullptr)),
      tail_end_(std::exchange(other.tail_end_, nullptr))
{
}

SampleStore& SampleStore::operator=(SampleStore&& other) noexcept
{
    chunks_ = std::move(other.chunks_);
    other.chunks_.clear();
    size_ = std::exchange(other.size_, 0);
    allocated_ = std::exchange(other.allocated_, 0);
    // A tail left behind would let the emptied store write into chunks it no longer owns.
    tail_ = std::exchange(other.tail_, nullptr);
    tail_end_ = std::exchange(other.tail_end_, nullptr);
    return *this;
}

void SampleStore::find_tail()
{
    if (size_ == allocated_)
        reserve(size_ + 1);
    // With size_ 200 this is chunk 2, offset 72, which leaves 56 places before tail_end_.
    const Place place = place_of(size_);
    float* const chunk = chunks_[place.chunk].get();
    tail_ = chunk + place.offset;
    tail_end_ = chunk + capacity_of(place.chunk);
}

void SampleStore::append(std::span<const float> values)
{
    // Subtracting from the limit avoids a sum that could overflow.
    if (values.size() > max_samples - size_)
        throw std::length_error("a record cannot hold that many samples");
    // All allocation comes before the copying, so a failed one leaves size_ and the samples as
    // they were.
    reserve(size_ + values.size());
    while (!values.empty()) {
        const Place place = place_of(size_);
        const std::size_t n = std::min(values.size(), capacity_of(place.chunk) - place.offset);
        std::copy_n(values.data(), n, chunks_[place.chunk].get() + place.offset);
        size_ += n;
        values = values.subspan(n);
    }
    // The old tail no longer matches size_; equal pointers make the next single append look it up
    // again.
    tail_ = tail_end_ = nullptr;
}

std::span<const float> SampleStore::run(std::size_t first) const noexcept
{
    if (first >= size_)
        return {};
    const Place place = place_of(first);
    const std::size_t n = std::min(size_ - first, capacity_of(place.chunk) - place.offset);
    return {chunks_[place.chunk].get() + place.offset, n};
}

std::size_t SampleStore::read(std::size_t first, std::span<float> out) const noexcept
{
    std::size_t copied = 0;
    while (copied < out.size()) {
        // A run stops at its chunk's end: 10 samples from 60 come as 4 and then 6.
        const std::span<const float> part = run(first + copied);
        if (part.empty())
            break;
        const std::size_t n = std::min(part.size(), out.size() - copied);
        std::copy_n(part.data(), n, out.data() + copied);
        copied += n;
    }
    return copied;
}

}  // namespace kymora

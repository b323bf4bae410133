#pragma once

#include "kymora/kymora_api.h"

#include <bit>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace kymora {

// The samples of one channel in one record, kept in chunks that never move once allocated: a
// span a reader holds stays valid while the record grows. The first chunks are small and double
// up to chunk_samples, so that a file of many short channels takes little memory; from sample
// chunk_samples on, every chunk holds chunk_samples and begins at a multiple of it.
class KYMORA_API SampleStore {
public:
    static constexpr std::size_t first_chunk_samples = 64;
    static constexpr std::size_t chunk_samples = std::size_t{1} << 16;
    // Ticks are 32-bit and 0x7FFFFFFF means "none".
    static constexpr std::size_t max_samples = 0x7FFFFFFE;

    SampleStore() = default;
    // What is moved from is left empty.
    SampleStore(SampleStore&& other) noexcept;
    SampleStore& operator=(SampleStore&& other) noexcept;

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }

    // Unchecked; `at` throws std::out_of_range.
    float operator[](std::size_t index) const noexcept
    {
        const Place place = place_of(index);
        return chunks_[place.chunk][place.offset];
    }
    float at(std::size_t index) const;

    // Throws std::length_error past max_samples; nothing is appended then.
    void append(float value)
    {
        if (tail_ == tail_end_) [[unlikely]]
            find_tail();
        *tail_++ = value;
        ++size_;
    }
    void append(std::span<const float> values);
    // Allocates the chunks for `count` samples in all, so that loading does not allocate.
    void reserve(std::size_t count);

    // The samples from `first` to the end of its chunk or of the data, whichever is nearer;
    // empty when first >= size().
    std::span<const float> run(std::size_t first) const noexcept;
    // Copies up to out.size() samples from `first`; returns how many were copied.
    std::size_t read(std::size_t first, std::span<float> out) const noexcept;

private:
    // The doubling chunks 0 .. growing_chunks - 1 hold the first chunk_samples samples.
    static constexpr std::size_t growing_chunks = 11;
    static_assert(first_chunk_samples << (growing_chunks - 2) == chunk_samples / 2);

    struct Place {
        std::size_t chunk;
        std::size_t offset;
    };
    static Place place_of(std::size_t index) noexcept
    {
        if (index >= chunk_samples)
            return {growing_chunks - 1 + index / chunk_samples, index % chunk_samples};
        const std::size_t chunk = std::bit_width(index / first_chunk_samples);
        return {chunk, chunk == 0 ? index : index - (first_chunk_samples << (chunk - 1))};
    }
    static std::size_t capacity_of(std::size_t chunk) noexcept
    {
        if (chunk >= growing_chunks)
            return chunk_samples;
        return chunk == 0 ? first_chunk_samples : first_chunk_samples << (chunk - 1);
    }

    // Points the tail at the place of sample size_, allocating it when needed.
    void find_tail();

    std::vector<std::unique_ptr<float[]>> chunks_;
    std::size_t size_ = 0;
    std::size_t allocated_ = 0;
    // Where the next sample goes, and the end of its chunk; equal when not known.
    float* tail_ = nullptr;
    float* tail_end_ = nullptr;
};

}  // namespace kymora

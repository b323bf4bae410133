#pragma once

#include "kymora/kymora_api.h"

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace kymora {

// The samples of one channel in one record, kept in fixed-size chunks that never move once
// allocated: a span a reader holds stays valid while the record grows.
class KYMORA_API SampleStore {
public:
    static constexpr std::size_t chunk_samples = std::size_t{1} << 16;
    // Ticks are 32-bit and 0x7FFFFFFF means "none".
    static constexpr std::size_t max_samples = 0x7FFFFFFE;

    SampleStore() = default;
    SampleStore(SampleStore&&) noexcept = default;
    SampleStore& operator=(SampleStore&&) noexcept = default;

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }

    // Unchecked; `at` throws std::out_of_range.
    float operator[](std::size_t index) const noexcept
    {
        return chunks_[index / chunk_samples][index % chunk_samples];
    }
    float at(std::size_t index) const;

    // Throws std::length_error past max_samples; nothing is appended then.
    void append(float value);
    void append(std::span<const float> values);
    // Allocates the chunks for `count` samples in all, so that loading does not allocate.
    void reserve(std::size_t count);

    // The samples from `first` to the end of its chunk or of the data, whichever is nearer;
    // empty when first >= size().
    std::span<const float> run(std::size_t first) const noexcept;
    // Copies up to out.size() samples from `first`; returns how many were copied.
    std::size_t read(std::size_t first, std::span<float> out) const noexcept;

private:
    std::vector<std::unique_ptr<float[]>> chunks_;
    std::size_t size_ = 0;
};

}  // namespace kymora

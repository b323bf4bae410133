#include "kymora/sample_store.h"

#include <algorithm>
#include <stdexcept>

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
    const std::size_t needed = (count + chunk_samples - 1) / chunk_samples;
    if (needed > chunks_.size()) {
        chunks_.reserve(needed);
        while (chunks_.size() < needed)
            chunks_.push_back(std::make_unique_for_overwrite<float[]>(chunk_samples));
    }
}

void SampleStore::append(float value)
{
    if (size_ % chunk_samples == 0 && size_ / chunk_samples == chunks_.size())
        reserve(size_ + 1);
    chunks_[size_ / chunk_samples][size_ % chunk_samples] = value;
    ++size_;
}

void SampleStore::append(std::span<const float> values)
{
    if (values.size() > max_samples - size_)
        throw std::length_error("a record cannot hold that many samples");
    reserve(size_ + values.size());
    while (!values.empty()) {
        const std::size_t offset = size_ % chunk_samples;
        const std::size_t n = std::min(values.size(), chunk_samples - offset);
        std::copy_n(values.data(), n, chunks_[size_ / chunk_samples].get() + offset);
        size_ += n;
        values = values.subspan(n);
    }
}

std::span<const float> SampleStore::run(std::size_t first) const noexcept
{
    if (first >= size_)
        return {};
    const std::size_t offset = first % chunk_samples;
    const std::size_t n = std::min(size_ - first, chunk_samples - offset);
    return {chunks_[first / chunk_samples].get() + offset, n};
}

std::size_t SampleStore::read(std::size_t first, std::span<float> out) const noexcept
{
    std::size_t copied = 0;
    while (copied < out.size()) {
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

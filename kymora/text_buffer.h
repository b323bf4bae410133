#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace kymora {

// A growing text whose new room is handed out unfilled: a block read from a file goes straight
// into it and is checked there, with no zero fill before and no copy after.
class TextBuffer {
public:
    const char* data() const noexcept { return data_.get(); }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    char operator[](std::size_t i) const noexcept { return data_[i]; }
    char back() const noexcept { return data_[size_ - 1]; }
    operator std::string_view() const noexcept { return {data_.get(), size_}; }

    // Room for `count` characters after the text, unfilled; commit() adds those written.
    char* room(std::size_t count)
    {
        if (capacity_ - size_ < count) {
            const std::size_t capacity = std::max(size_ + count, capacity_ + capacity_ / 2);
            auto grown = std::make_unique_for_overwrite<char[]>(capacity);
            if (size_ != 0)
                std::memcpy(grown.get(), data_.get(), size_);
            data_ = std::move(grown);
            capacity_ = capacity;
        }
        return data_.get() + size_;
    }
    void commit(std::size_t count) noexcept { size_ += count; }

    void append(std::string_view text)
    {
        if (!text.empty())
            std::memcpy(room(text.size()), text.data(), text.size());
        commit(text.size());
    }
    void push_back(char c)
    {
        *room(1) = c;
        commit(1);
    }
    void shorten_to(std::size_t count) noexcept { size_ = std::min(size_, count); }
    void erase_front(std::size_t count) noexcept
    {
        std::memmove(data_.get(), data_.get() + count, size_ - count);
        size_ -= count;
    }
    void clear() noexcept { size_ = 0; }

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace kymora

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kymora::calc {

// The largest value over a window of ticks that slides forward, the earliest of equal ones:
// the candidates, their values decreasing from the front, in a ring of fixed capacity. The
// capacity bounds the ticks held at once, from the last drop_before bound to the newest tick.
// A plain value: a copy goes on from the same state.
class SlidingMaximum {
public:
    struct Entry {
        std::int32_t tick;
        float value;
    };

    explicit SlidingMaximum(std::size_t capacity) : ring_(capacity) {}

    bool empty() const noexcept { return count_ == 0; }
    // The window's maximum; only while not empty().
    const Entry& front() const noexcept { return ring_[head_]; }

    // Adds the value of a tick later than any pushed before.
    void push(std::int32_t tick, float value) noexcept
    {
        while (count_ > 0 && ring_[wrap(head_ + count_ - 1)].value < value)
            --count_;
        ring_[wrap(head_ + count_)] = {tick, value};
        ++count_;
    }

    // The window now starts at `tick`.
    void drop_before(std::int32_t tick) noexcept
    {
        while (count_ > 0 && ring_[head_].tick < tick) {
            head_ = wrap(head_ + 1);
            --count_;
        }
    }

private:
    std::size_t wrap(std::size_t index) const noexcept
    {
        return index >= ring_.size() ? index - ring_.size() : index;
    }

    std::vector<Entry> ring_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace kymora::calc

#pragma once

// Scan states kept per record at the end of every chunk of 100000 ticks, so that a search
// anywhere in a long record re-runs at most one chunk.

#include "analysis/vsk_event_base.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace EEH3 {

// The states of one record. Entry i holds the state at the end of chunk (base + i), where base
// is the chunk of the record's first tick; entry 0 holds the record's initial state until that
// chunk has been scanned to its end.
template <class S>
class RecordCache {
public:
    RecordCache(std::size_t sourceCount, LONG startTick)
        : base_chunk_(startTick / ChunkTicks), source_count_(sourceCount)
    {
        entries_.emplace_back(S(startTick, sourceCount));
    }

    LONG BaseChunk() const noexcept { return base_chunk_; }

    // A copy of the latest state at or before `tick` (a search from there misses nothing at or
    // after `tick`). Before entry 0 inside the base chunk, entry 0 first becomes a fresh state
    // at the chunk's first tick.
    S StateFor(LONG tick)
    {
        const std::int64_t wanted = std::int64_t{tick} / ChunkTicks - base_chunk_ - 1;
        std::int64_t i = std::min<std::int64_t>(wanted, static_cast<std::int64_t>(entries_.size()) - 1);
        while (i > 0 && !entries_[static_cast<std::size_t>(i)])
            --i;
        if (i <= 0) {
            i = 0;
            if (tick / ChunkTicks == base_chunk_ && tick < entries_[0]->GetResumeTick())
                entries_[0].emplace(S(base_chunk_ * ChunkTicks, source_count_));
        }
        return *entries_[static_cast<std::size_t>(i)];
    }

    // Keeps the state reached at the end of `chunk`.
    void Save(LONG chunk, const S& state)
    {
        if (chunk < base_chunk_)
            return;
        const auto i = static_cast<std::size_t>(chunk - base_chunk_);
        if (i >= entries_.size())
            entries_.resize(i + 1);
        entries_[i].emplace(state);
    }

private:
    std::vector<std::optional<S>> entries_;
    LONG base_chunk_;
    std::size_t source_count_;
};

// The record caches of one enumerator and the state of the scan in progress.
template <class S>
class ChannelCache {
public:
    using CurrentState = S;

    // The cache of `record`, made (with those before it) when first asked; firstTick gives
    // each new record's first tick.
    template <class FirstTick>
    RecordCache<S>& Record(LONG record, std::size_t sourceCount, FirstTick firstTick)
    {
        while (records_.size() <= static_cast<std::size_t>(record)) {
            const auto made = static_cast<LONG>(records_.size());
            records_.push_back(std::make_unique<RecordCache<S>>(sourceCount, firstTick(made)));
        }
        return *records_[static_cast<std::size_t>(record)];
    }

    void Clear() noexcept
    {
        records_.clear();
        current.reset();
    }

    // The working state; null when the next search starts from a kept one.
    std::unique_ptr<S> current;

private:
    std::vector<std::unique_ptr<RecordCache<S>>> records_;
};

}  // namespace EEH3

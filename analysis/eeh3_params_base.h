#pragma once

// The parameters every event calculation shares: the four limits, the leading settings integer,
// what Start gave, and the wrapped sources.

#include "analysis/eeh3_source_enum.h"
#include "analysis/settings_text.h"

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <vector>

namespace EEH3 {

// The ticks of one record in which events count: [start, end).
struct RecordWindow {
    LONG start;
    LONG end;
};

class ParamsBaseAutoCopy {
public:
    LONG LimitStartTick = -1;
    LONG LimitStartRecord = -1;
    LONG LimitEndTick = -1;
    LONG LimitEndRecord = -1;
    // Kept for the host: read first, written first, consulted by nothing else.
    std::int32_t SettingsInteger = 0;
    ULONG SourceCount = 0;
    double TickPeriod = 0.0;
    LONG CurrentRecord = 0;
    ULONG Context = 0;

    // No limits: 0, 0, EndTick, EndTick.
    void ResetLimits();
    // Reads LimitStart Record, LimitStart Tick, LimitEnd Record, LimitEnd Tick; a value the
    // text does not hold keeps its default.
    void ReadLimits(std::wistream& in);
    void WriteLimits(SettingsTextWriter& out) const;
    // A negative start becomes 0, a negative end EndTick.
    void NormaliseLimits();
    bool LimitsAllZero() const;

    RecordWindow WindowFor(LONG record) const;
};

class ParamsBase : public ParamsBaseAutoCopy {
public:
    ParamsBase() = default;
    // A copy has no sources: each enumerator wraps its own.
    ParamsBase(const ParamsBase& other) : ParamsBaseAutoCopy(other) {}
    ParamsBase& operator=(const ParamsBase&) = delete;

    std::size_t SourceListSize() const noexcept { return sources_.size(); }
    eeh_SourceEnum& Source(std::size_t index) const { return *sources_.at(index); }
    template <class W>
    W& SourceAs(std::size_t index) const
    {
        return static_cast<W&>(Source(index));
    }
    void AppendSource(std::unique_ptr<eeh_SourceEnum> source);
    // Only before the source is first read, and by one that gives the same items.
    void ReplaceSource(std::size_t index, std::unique_ptr<eeh_SourceEnum> source)
    {
        sources_.at(index) = std::move(source);
    }
    void DetachSources() noexcept { sources_.clear(); }

private:
    std::vector<std::unique_ptr<eeh_SourceEnum>> sources_;
};

}  // namespace EEH3

#pragma once

// The search every event calculation runs on: it resumes the calculation's step from a kept
// state, chunk by chunk, and keeps a state at the end of every chunk it completes.
//
// X supplies Params (on ParamsBase), State (on StateBase, constructed from a tick and the
// source count), Record (trivially copyable, starting with a VSKEventBase) and
//   static bool Step(State&, Params&, Record& out)
// which either writes one event and answers true, or answers false with the state's resume
// tick at the tick the next step goes on from (at most the state's stop tick, or EndTick when
// nothing more follows). The step reads its sources only below the state's stop tick.

#include "analysis/eeh3_record_cache.h"
#include "analysis/eeh3_state_base.h"

#include <algorithm>
#include <cstring>

namespace EEH3 {

template <class X>
class ResumableScan {
public:
    using Params = typename X::Params;
    using State = typename X::State;
    using Record = typename X::Record;

    // Forgets the state in progress: the next search starts from a kept one.
    void DropCurrent() noexcept { cache_.current.reset(); }
    // Forgets every kept state (the limits that shaped them have changed).
    void Clear() noexcept { cache_.Clear(); }

    // Where the scan goes on after the last search: EndTick when the record is done.
    LONG NextPosition() const noexcept { return next_position_; }
    // Steps run by searches so far.
    std::uint64_t StepCount() const noexcept { return steps_; }

    // The first event in [from, to) of the current record (to < 0: no end). Every event that
    // counts (inside the record's window, not the no-event marker) is written into `out` as it
    // is met, so that without a result `out` holds the last one met before the range.
    bool FindForward(Params& params, bool online, LONG from, LONG to, Record& out)
    {
        if (to < 0)
            to = EndTick;
        from = std::max<LONG>(from, 0);
        const RecordWindow window = params.WindowFor(params.CurrentRecord);
        RecordCache<State>& kept = cache_.Record(
            params.CurrentRecord, params.SourceCount,
            [&params](LONG record) { return params.WindowFor(record).start; });
        if (cache_.current && cache_.current->resume_tick > from)
            cache_.current.reset();
        if (!cache_.current)
            cache_.current = std::make_unique<State>(kept.StateFor(from));
        State& state = *cache_.current;
        began_at_ = state.resume_tick;

        for (;;) {
            if (state.resume_tick == EndTick) {
                next_position_ = EndTick;
                return false;
            }
            const LONG chunk = state.resume_tick / ChunkTicks;
            const LONG chunkEnd = static_cast<LONG>(
                std::min<std::int64_t>((std::int64_t{chunk} + 1) * ChunkTicks, EndTick));
            const LONG stop = std::min(to, chunkEnd);
            Record event{};
            const bool produced = RunStep(params, online, state, std::min(window.end, stop),
                                          window.end, event);
            if (state.resume_tick == chunkEnd)
                kept.Save(chunk, state);
            if (!produced && state.resume_tick >= window.end) {
                state.resume_tick = EndTick;
                state.MarkFinished();
            }
            next_position_ = state.resume_tick;
            if (produced) {
                VSKEventBase head;
                std::memcpy(&head, &event, sizeof head);
                if (head.tick >= window.start && head.tick < window.end && !IsNoEvent(head.value)) {
                    out = event;
                    if (head.tick >= from && head.tick < stop)
                        return true;
                }
                continue;
            }
            if ((online && state.resume_tick < stop) || state.resume_tick >= to)
                return false;
        }
    }

    // The last event in [start, from) of the current record, going back from kept state to
    // kept state (chunk by chunk where every chunk's state is kept).
    bool FindBackward(Params& params, bool online, LONG from, LONG start, Record& out)
    {
        if (from < 0)
            from = EndTick;
        LONG tick = from;
        LONG to = from;
        for (;;) {
            // A tick no event has: an event at tick 0 is met like any other.
            out = Record{};
            constexpr LONG noneMet = -1;
            std::memcpy(&out, &noneMet, sizeof noneMet);
            const bool found = FindForward(params, online, tick, to, out);
            VSKEventBase head;
            std::memcpy(&head, &out, sizeof head);
            if (head.tick >= 0 && head.tick < from)
                return head.tick >= start;
            if (head.tick != noneMet)
                return found;
            // Nothing from where that scan began up to `from`: go on just before it, which
            // needs scanning only up to there. A scan that began at the record's window start
            // has seen everything that counts.
            const LONG began = began_at_;
            if (began <= start || began <= params.WindowFor(params.CurrentRecord).start)
                return false;
            cache_.current.reset();
            to = began;
            tick = began - 1;
        }
    }

private:
    // One step below `limit`; the sources read nothing at or after it.
    bool RunStep(Params& params, bool online, State& state, LONG limit, LONG windowEnd,
                 Record& event)
    {
        // Without its sources (a clone not yet started, or detached) nothing can be read.
        if (params.SourceListSize() == 0 || params.SourceListSize() < params.SourceCount) {
            state.resume_tick = EndTick;
            state.MarkFinished();
            return false;
        }
        if (state.resume_tick >= limit) {
            if (state.resume_tick >= windowEnd) {
                state.resume_tick = EndTick;
                state.MarkFinished();
            }
            return false;
        }
        state.stop_tick = limit;
        state.online = online;
        bool produced = Step(params, state, limit, event);
        if (!produced && state.resume_tick < limit && state.StalledSourceEnded(params)) {
            // The data have ended: the step may still give what it holds, then says no more.
            state.MarkFinished();
            produced = Step(params, state, limit, event);
        }
        if (state.resume_tick == EndTick)
            state.MarkFinished();
        else if (!online && !produced && state.resume_tick < limit)
            state.resume_tick = limit;
        return produced;
    }

    bool Step(Params& params, State& state, LONG limit, Record& event)
    {
        ++steps_;
        state.RestoreCursors(params, limit);
        const bool produced = X::Step(state, params, event);
        state.SaveCursors(params);
        return produced;
    }

    ChannelCache<State> cache_;
    LONG next_position_ = 0;
    // The resume tick of the state the last forward search began from.
    LONG began_at_ = 0;
    std::uint64_t steps_ = 0;
};

}  // namespace EEH3

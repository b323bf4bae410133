#include "analysis/edp_detector.h"

#include "analysis/edp_corner.h"
#include "analysis/record_limits.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_message_indices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace Tavrin {
namespace {

// A beat's end-diastole is known only once its peak is: the cursors may read up to the end of
// the record's window, so that an end-diastolic point before the step's stop tick is never
// missed because its peak lies beyond it. Points at or after the stop tick are still held.
// A record's first state keeps one cursor position per host source, fewer than the detector's
// cursors: those it lacks start where that state starts.
void PlaceCursors(const EdpState& state, const EdpParams& params)
{
    const LONG windowEnd = params.WindowFor(params.CurrentRecord).end;
    const bool lift = windowEnd > state.stop_tick;
    for (std::size_t i = 0; i < params.SourceListSize(); ++i) {
        const bool kept = i < state.cursors.size();
        if (kept && !lift)
            continue;
        EEH3::eeh_SourceEnum& source = params.Source(i);
        source.SetEndLimit(std::max(windowEnd, state.stop_tick));
        source.SeekTo(kept ? state.cursors[i].tick : state.resume_tick);
    }
}

}  // namespace

ULONG EdpEnumerator::EventTypeId()
{
    ULONG id = 0;
    return *TypeIdClass<&TavrinEventDrawGUID, MessageIndex::EdpEventType>::GetTypeId(&id);
}

void EdpParams::Read(std::wistream& in)
{
    EEH3::ReadSettingsValue(in, MinimumPeakHeight);
    ReadLimits(in);
}

void EdpParams::Write(EEH3::SettingsTextWriter& out) const
{
    out << MinimumPeakHeight;
    WriteLimits(out);
}

void EdpParams::AttachSources(ULONG count, IUnknown* const* sources, IUnknown*)
{
    IUnknown* tickSource = count > 0 ? sources[0] : nullptr;
    const std::size_t first = SourceListSize();
    a_ = b_ = first;
    AppendSource(std::make_unique<EEH3::FloatExWrapper>(tickSource));

    ComPtr<IEnumFloatEx> samples;
    ComPtr<IEnumFloatEx> copy;
    if (tickSource != nullptr &&
        SUCCEEDED(tickSource->QueryInterface(IID_IEnumFloatEx,
                                             reinterpret_cast<void**>(samples.ReleaseAndGetAddressOf()))) &&
        samples && SUCCEEDED(samples->Clone(copy.ReleaseAndGetAddressOf())) && copy) {
        b_ = SourceListSize();
        AppendSource(std::make_unique<EEH3::FloatExWrapper>(copy.Get()));
    }
    // Without an event source the wrapper is an ended one: the detector has nothing to do.
    e_ = SourceListSize();
    AppendSource(std::make_unique<EEH3::EventWrapperEx<VSKEventBase>>(count > 1 ? sources[1] : nullptr));
}

bool EdpEnumerator::FirstPeakCheck(Params& params, LONG& troughTick)
{
    const VSKEventBase peak = params.Events().Header();
    const LONG start = params.CurrentRecord == params.LimitStartRecord ? params.LimitStartTick : 0;
    const auto peakValue = static_cast<float>(peak.value);
    float minimum = peakValue;
    LONG minimumTick = peak.tick;
    EEH3::FloatExWrapper& b = params.CursorB();
    b.SeekTo(start);
    for (bool valid = b.IsValid(); valid && b.Position() < peak.tick; valid = b.Next()) {
        if (b.Value() < minimum) {
            minimum = b.Value();
            minimumTick = b.Position();
        }
    }
    if (params.MinimumPeakHeight > peakValue - minimum)
        return false;
    troughTick = minimumTick;
    return true;
}

bool EdpEnumerator::TroughSearch(EEH3::FloatExWrapper& cursor, LONG from, LONG end)
{
    cursor.SeekTo(from);
    if (!cursor.IsValid())
        return false;
    float minimum = cursor.Value();
    LONG minimumTick = cursor.Position();
    // A buffered block at a time, reading what a Next() per sample would read.
    for (bool valid = cursor.Next(); valid;) {
        const LONG at = cursor.Position();
        if (at >= end)
            break;
        const std::span<const float> ahead = cursor.Ahead();
        const auto count = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(ahead.size()), std::int64_t{end} - at));
        for (std::size_t k = 0; k < count; ++k) {
            if (ahead[k] < minimum) {
                minimum = ahead[k];
                minimumTick = at + static_cast<LONG>(k);
            }
        }
        if (count < ahead.size())
            break;
        cursor.Advance(static_cast<ULONG>(count - 1));
        valid = cursor.Next();
    }
    cursor.SeekTo(minimumTick);
    return cursor.IsValid();
}

bool EdpEnumerator::CornerSearch(State& state, Params& params)
{
    EEH3::FloatExWrapper& a = params.CursorA();
    if (!a.IsValid())
        return false;
    // Read before the trough search: cursor B may be cursor A.
    const LONG tpk = a.Position();
    const double vpk = a.Value();
    EEH3::FloatExWrapper& b = params.CursorB();
    if (!TroughSearch(b, state.previousReference, state.currentReference))
        return false;
    const LONG tmin = b.Position();
    const LONG n = tpk - tmin;
    if (n <= 0)
        return false;
    std::vector<double>& y = params.UpstrokeSamples;
    y.clear();
    // A buffered block at a time, with a Next() after the last sample taken, as a loop of
    // Next() per sample would leave the cursor.
    for (bool valid = true; valid && static_cast<LONG>(y.size()) < n;) {
        const std::span<const float> ahead = b.Ahead();
        const auto count = std::min<std::size_t>(ahead.size(), static_cast<std::size_t>(n) - y.size());
        y.insert(y.end(), ahead.begin(), ahead.begin() + static_cast<std::ptrdiff_t>(count));
        b.Advance(static_cast<ULONG>(count - 1));
        valid = b.Next();
    }
    if (static_cast<LONG>(y.size()) < n)
        return false;
    const EdpCorner corner = FindEdpCorner(y, tmin, vpk);
    state.staged.tick = corner.tick;
    state.staged.fraction = 0.0f;
    state.staged.value = corner.value;
    return true;
}

bool EdpEnumerator::Step(State& state, Params& params, Record& out)
{
    if (state.finished) {
        state.resume_tick = EEH3::EndTick;
        return false;
    }
    PlaceCursors(state, params);
    auto& events = params.Events();
    state.stall_source = static_cast<int>(params.EventsIndex());

    if (state.phase == 0) {
        while (events.IsValid()) {
            const VSKEventBase peak = events.Header();
            if (PassesLimits(params, peak.tick) && std::isfinite(peak.value)) {
                state.phase = 1;
                break;
            }
            events.Next();
        }
    }
    if (state.phase == 1) {
        while (events.IsValid()) {
            LONG trough = 0;
            if (FirstPeakCheck(params, trough)) {
                state.currentReference = trough;
                if (PassesLimits(params, trough)) {
                    state.phase = 2;
                    break;
                }
            }
            events.Next();
        }
    }
    for (;;) {
        if (state.phase == 2) {
            if (!events.IsValid())
                break;
            state.previousReference = state.currentReference;
            state.currentReference = events.Position();
            if (!PassesLimits(params, state.currentReference)) {
                state.resume_tick = EEH3::EndTick;
                return false;
            }
            if (state.previousReference >= 0)
                params.CursorB().SeekTo(state.previousReference);
            params.CursorA().SeekTo(state.currentReference);
            const VSKEventBase peak = events.Header();
            std::memcpy(&state.staged.peakTick, &peak, sizeof peak);
            events.Next();
            // A beat that cannot be measured gives no point: the next peak is tried instead.
            if (state.previousReference < 0 || !CornerSearch(state, params))
                continue;
            state.phase = 3;
        }
        if (state.phase != 3)
            break;
        if (state.staged.tick >= state.stop_tick) {
            state.resume_tick = state.stop_tick;
            return false;
        }
        state.resume_tick = state.staged.tick + 1;
        state.phase = 2;
        out = state.staged;
        return true;
    }
    if (events.Ended())
        state.resume_tick = EEH3::EndTick;
    else if (events.Finished())
        // Every peak before the window's end has been read: nothing is pending before the stop.
        state.resume_tick = state.stop_tick;
    else
        state.resume_tick = std::max<LONG>(state.currentReference, 0);
    return false;
}

}  // namespace Tavrin

#include "analysis/max_detector.h"

#include <algorithm>

namespace Tavrin {

void MaxParams::AttachSources(ULONG count, IUnknown* const* sources, IUnknown*)
{
    auto events = std::make_unique<EEH3::EventWrapperEx<TavrinEdpEvent>>(count > 0 ? sources[0] : nullptr);
    if (events->RecordSize() < sizeof(TavrinEdpEvent))
        events = std::make_unique<EEH3::EventWrapperEx<TavrinEdpEvent>>(nullptr);
    AppendSource(std::move(events));
}

bool MaxEnumerator::Step(State& state, Params& params, Record& out)
{
    auto& events = params.Events();
    if (!state.finished && events.IsValid()) {
        const TavrinEdpEvent point = events.Record();
        // The maximum follows its end-diastolic point: one at or after the stop tick waits
        // for a step that reaches it.
        if (point.peakTick >= state.stop_tick) {
            state.resume_tick = state.stop_tick;
            return false;
        }
        out = MaxPointEvent{point.peakTick, point.peakFraction, point.peakValue};
        state.resume_tick = point.peakTick + 1;
        events.Next();
        return true;
    }
    if (state.finished || events.Ended())
        state.resume_tick = EEH3::EndTick;
    else if (events.Finished())
        // Every point before the stop tick has been read: nothing is pending before it.
        state.resume_tick = state.stop_tick;
    else
        state.resume_tick = std::max<LONG>(state.resume_tick, 0);
    return false;
}

}  // namespace Tavrin

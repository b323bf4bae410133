/*
 * Turns an event stream into end-diastolic records, one for each successful Step call. The state
 * carries a small phase machine across calls: find the first event that passes the limits, stage a
 * copy of the current event, then emit it. When nothing is emitted, resume_tick tells where the
 * search can continue.
 */
#include "analysis/ecg_detector.h"

#include "analysis/record_limits.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_message_indices.h"

#include <algorithm>

namespace Tavrin {

ULONG EcgEnumerator::EventTypeId()
{
    ULONG id = 0;
    return *TypeIdClass<&TavrinEventDrawGUID, MessageIndex::EdpEventType>::GetTypeId(&id);
}

void ParamsEcg::AttachSources(ULONG count, IUnknown* const* sources, IUnknown*)
{
    // A wrapper is appended even when count is 0, so Events() still has a source to return.
    AppendSource(std::make_unique<EEH3::EventWrapperEx<VSKEventBase>>(count > 0 ? sources[0] : nullptr));
}

bool EcgEnumerator::Step(State& state, Params& params, Record& out)
{
    if (state.finished) {
        state.resume_tick = EEH3::EndTick;
        return false;
    }
    auto& events = params.Events();
    if (state.phase == 0) {
        while (events.IsValid()) {
            state.nextSearchTick = events.Position();
            if (PassesLimits(params, state.nextSearchTick)) {
                state.phase = 1;
                break;
            }
            events.Next();
        }
    }
    if (state.phase == 1 && events.IsValid()) {
        const VSKEventBase event = events.Header();
        state.eventTick = event.tick;
        state.nextSearchTick = std::max(state.nextSearchTick, event.tick);
        state.staged = TavrinEdpEvent{event.tick, event.fraction, event.value, 0, 0.0f, 0.0};
        state.phase = 3;
    }
    if (state.phase == 3) {
        // An event at or past the stop tick stays staged in phase 3, and the stream is not
        // advanced, so a later call with a higher stop tick can emit it.
        if (state.staged.tick >= state.stop_tick) {
            state.resume_tick = state.stop_tick;
            return false;
        }
        events.Next();
        // Resuming one tick later avoids repeating the event: one emitted at 500 gives 501.
        state.nextSearchTick = state.resume_tick = state.staged.tick + 1;
        out = state.staged;
        state.phase = 1;
        return true;
    }
    if (events.Ended())
        state.resume_tick = EEH3::EndTick;
    else if (events.Finished())
        // Every event before the stop tick has been read: nothing is pending before it.
        state.resume_tick = state.stop_tick;
    else
        state.resume_tick = std::max<LONG>(state.nextSearchTick, 0);
    return false;
}

}  // namespace Tavrin

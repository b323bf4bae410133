#include "analysis/loop_analyzer.h"

#include "host/com_helpers.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_message_indices.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace Tavrin {
namespace {

// A cycle ends at the next end-diastolic event, which may lie past the step's stop tick: the
// cursors read up to the end of the record's window. Loops at or after the stop tick are
// still held back by the step.
void ReadToWindowEnd(const DetEx_DetectorState& state, const DetEx_EventDetectorParams& params)
{
    const LONG windowEnd = params.WindowFor(params.CurrentRecord).end;
    if (windowEnd <= state.stop_tick)
        return;
    for (std::size_t i = 0; i < std::min(params.SourceListSize(), state.cursors.size()); ++i) {
        EEH3::eeh_SourceEnum& source = params.Source(i);
        source.SetEndLimit(windowEnd);
        source.SeekTo(state.cursors[i].tick);
    }
}

// The end-diastolic head of the event under the cursor.
void CopyHead(const EEH3::EventWrapperEx<TavrinEdpEvent>& events, TavrinEvent& into)
{
    const VSKEventBase head = events.Header();
    into.tick = head.tick;
    into.fraction = head.fraction;
    into.value = head.value;
}

double PositionOf(const TavrinEvent& event)
{
    return static_cast<double>(event.tick) + static_cast<double>(event.fraction);
}

// Rounds a cycle start to its nearest sample: the tick, and what remains as the fraction.
void PlaceAt(double position, TavrinEvent& out)
{
    out.tick = static_cast<std::int32_t>(position + 0.5);
    out.fraction = static_cast<float>(position - out.tick);
}

// Both signals of [s, e) into the state's buffers; false (stall word set) when one runs dry.
// The samples are taken a stretch buffered by both cursors at a time, the cursors read and
// left as with a check of each and a Next() of each per sample.
bool BufferCycle(DetEx_DetectorState& state, const DetEx_EventDetectorParams& params, LONG s, LONG e)
{
    EEH3::FloatExWrapper& pressure = params.Pressure();
    EEH3::FloatExWrapper& volume = params.Volume();
    pressure.SeekTo(s);
    volume.SeekTo(s);
    const auto length = static_cast<std::size_t>(e - s);
    state.pressure.resize(length);
    state.volume.resize(length);
    for (std::size_t i = 0; i < length;) {
        if (!pressure.IsValid()) {
            state.stall_source = 0;
            return false;
        }
        if (!volume.IsValid()) {
            state.stall_source = 1;
            return false;
        }
        const std::span<const float> p = pressure.Ahead();
        const std::span<const float> v = volume.Ahead();
        const std::size_t count = std::min({p.size(), v.size(), length - i});
        const auto at = static_cast<std::ptrdiff_t>(i);
        std::copy_n(p.begin(), count, state.pressure.begin() + at);
        std::copy_n(v.begin(), count, state.volume.begin() + at);
        i += count;
        pressure.Advance(static_cast<ULONG>(count - 1));
        volume.Advance(static_cast<ULONG>(count - 1));
        pressure.Next();
        volume.Next();
    }
    return true;
}

}  // namespace

ULONG DetEx_Enumerator::EventTypeId()
{
    ULONG id = 0;
    return *TypeIdClass<&TavrinEventDrawGUID, MessageIndex::LoopEventType>::GetTypeId(&id);
}

void DetEx_EventDetectorParams::Read(std::wistream& in)
{
    Methods = LoopAnalysisParams{0, 0, 0, 0};
    EEH3::ReadSettingsValue(in, Methods.tauType);
    EEH3::ReadSettingsValue(in, Methods.strokeVolumeMode);
    ReadLimits(in);
    EEH3::ReadSettingsValue(in, Methods.endSystolicDetectionMode);
    EEH3::ReadSettingsValue(in, Methods.ejectionFractionMethod);
}

void DetEx_EventDetectorParams::Write(EEH3::SettingsTextWriter& out) const
{
    out << Methods.tauType << Methods.strokeVolumeMode;
    WriteLimits(out);
    out << Methods.endSystolicDetectionMode << Methods.ejectionFractionMethod;
}

void DetEx_EventDetectorParams::AttachSources(ULONG count, IUnknown* const* sources, IUnknown*)
{
    IUnknown* pressure = count > 0 ? sources[0] : nullptr;
    AppendSource(std::make_unique<EEH3::FloatExWrapper>(pressure));

    IUnknown* volume = count > 1 ? sources[1] : nullptr;
    // Without a volume the pressure stands in for it, through a cursor of its own.
    ComPtr<IEnumFloatEx> samples;
    ComPtr<IEnumFloatEx> copy;
    if (volume == nullptr && pressure != nullptr &&
        SUCCEEDED(pressure->QueryInterface(IID_IEnumFloatEx,
                                           reinterpret_cast<void**>(samples.ReleaseAndGetAddressOf()))) &&
        samples && SUCCEEDED(samples->Clone(copy.ReleaseAndGetAddressOf())) && copy)
        volume = copy.Get();
    AppendSource(std::make_unique<EEH3::FloatExWrapper>(volume));

    // Without an event source the cursor is an ended one: no cycle can be cut, the analyzer
    // is finished at once rather than reading the pressure as events.
    AppendSource(std::make_unique<EEH3::EventWrapperEx<TavrinEdpEvent>>(count > 2 ? sources[2] : nullptr));
}

bool DetEx_Enumerator::Step(State& state, Params& params, Record& out)
{
    if (state.finished) {
        state.resume_tick = EEH3::EndTick;
        return false;
    }
    ReadToWindowEnd(state, params);
    auto& events = params.Events();

    if (state.phase == 0 || state.phase == 1) {
        state.stall_source = static_cast<int>(Params::EventsIndex);
        if (!events.IsValid()) {
            const LONG position = events.Position();
            state.resume_tick = position == EEH3::EndTick ? EEH3::EndTick : position + 1;
            return false;
        }
        CopyHead(events, state.cycleStart);
        state.phase = 2;
        events.Next();
    }

    while (state.phase == 2) {
        state.stall_source = static_cast<int>(Params::EventsIndex);
        const LONG s = state.cycleStart.tick;
        if (!events.IsValid()) {
            if (events.Ended()) {
                state.phase = 4;
                break;
            }
            // More events to come (sampling): the cycle is emitted at its rounded start.
            state.resume_tick = std::min<LONG>(s, static_cast<LONG>(PositionOf(state.cycleStart) + 0.5));
            return false;
        }
        CopyHead(events, state.cycleEnd);
        const LONG e = state.cycleEnd.tick;
        if (state.stop_tick >= 0 && s >= state.stop_tick) {
            state.resume_tick = state.stop_tick;
            return false;
        }
        // An end at or before the start cuts no cycle: that event is passed over.
        if (e <= s) {
            events.Next();
            continue;
        }
        state.resume_tick = std::min<LONG>(s, static_cast<LONG>(PositionOf(state.cycleStart) + 0.5));
        if (!BufferCycle(state, params, s, e))
            return false;
        state.phase = 3;
    }

    if (state.phase == 3) {
        out = TavrinEvent{};
        PlaceAt(PositionOf(state.cycleStart), out);
        out.beatStartTick = state.cycleStart.tick;
        LoopAnalysisParams methods = params.Methods;
        if (!params.FitsTau)
            methods.tauType = NoTauFit;
        ComputeLoopHaemodynamics(LoopCycle{state.pressure, state.volume, PositionOf(state.cycleStart),
                                           PositionOf(state.cycleEnd), params.TickPeriod},
                                 methods, out);
        out.value = out.ped;
        state.phase = 1;
        state.resume_tick = out.tick + 1;
        const bool beforeStart = params.CurrentRecord == params.LimitStartRecord &&
                                 state.cycleStart.tick < params.LimitStartTick;
        if (!beforeStart)
            state.lastEmittedPosition = static_cast<double>(out.fraction) + out.tick;
        state.cycleStart = state.cycleEnd;
        return true;
    }

    // The event stream has ended: one terminal record at the last event, which carries no
    // values.
    const TavrinEvent& last = state.lastEmittedPosition == -1.0 ? state.cycleStart : state.cycleEnd;
    out = TavrinEvent{};
    out.tick = last.tick;
    out.fraction = last.fraction;
    out.value = last.value;
    if (state.stop_tick >= 0 && out.tick >= state.stop_tick) {
        state.resume_tick = state.stop_tick;
        return false;
    }
    out.state = LoopTerminal;
    out.beatStartTick = last.tick;
    state.resume_tick = EEH3::EndTick;
    return true;
}

void SpareTauFits(IUnknown* calculation)
{
    const ComPtr<ICalcEnum> found = MOX::Query<ICalcEnum>(calculation, IID_ICalcEnum);
    if (auto* analyzer = dynamic_cast<TavrinAnalyzerEnum*>(found.Get()))
        analyzer->Parameters().FitsTau = false;
}

}  // namespace Tavrin

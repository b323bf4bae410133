#include "analysis/pva_calc.h"

#include <algorithm>

#include "analysis/loop_analyzer.h"
#include "analysis/loop_data_lookup.h"
#include "host/com_helpers.h"

namespace Tavrin::Tavrin {
namespace {

constexpr std::size_t TermsOfEspvr = 3;
constexpr std::size_t TermsOfEdpvr = 2;

void ReadTerms(std::wistream& in, std::size_t count, std::vector<double>& terms)
{
    terms.clear();
    for (double term = 0.0; terms.size() < count && EEH3::ReadSettingsValue(in, term); term = 0.0)
        terms.push_back(term);
}

void WriteTerms(EEH3::SettingsTextWriter& out, const std::vector<double>& terms, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        out << (i < terms.size() ? terms[i] : 0.0);
}

// The loop's samples from its start tick into the state's buffers. The samples run on past the
// step's stop tick: the loop began before it and its analyzer has read them all. False when a
// source gives fewer; `waiting` then says whether more may still come (online).
bool ReadLoopSamples(State& state, const Params& params, const TavrinEvent& loop, bool& waiting)
{
    const LONG windowEnd = params.WindowFor(params.CurrentRecord).end;
    const std::int64_t length = std::int64_t{loop.endTick} - loop.beatStartTick;
    state.pressure.clear();
    state.volume.clear();
    waiting = false;
    if (length <= 0)
        return true;
    EEH3::FloatExWrapper* sources[] = {&params.Pressure(), &params.Volume()};
    for (EEH3::FloatExWrapper* source : sources) {
        source->SetEndLimit(windowEnd);
        source->SeekTo(loop.beatStartTick);
    }
    state.pressure.reserve(static_cast<std::size_t>(length));
    state.volume.reserve(static_cast<std::size_t>(length));
    for (std::int64_t i = 0; i < length; ++i) {
        for (int which = 0; which < 2; ++which)
            if (!sources[which]->IsValid()) {
                waiting = !sources[which]->Ended() && state.online;
                state.stall_source = which + 1;
                return false;
            }
        state.pressure.push_back(sources[0]->Value());
        state.volume.push_back(sources[1]->Value());
        sources[0]->Next();
        sources[1]->Next();
    }
    return true;
}

// The tangent method's end-systolic point of the loop, which the document's loop data keeps;
// else the record's own, in single precision as the analyzer found it.
EndSystolicPoint EndSystoleOf(const TavrinEvent& loop, const Params& params)
{
    if (params.Relations.espvrType == 3) {
        LONG tick = -1;
        double volume = 0.0, pressure = 0.0;
        const ComPtr<IUnknown> document = FindContextDocument(params.Context);
        const ComPtr<ITavrinLoopData> loops = FindLoopData(document.Get());
        if (loops &&
            loops->GetTangentEndSystole(params.CurrentRecord, loop.beatStartTick, &tick, &volume, &pressure) == S_OK)
            return {tick, volume, pressure};
    }
    return {loop.endSystolicTick, static_cast<float>(loop.ves), static_cast<float>(loop.pes)};
}

}  // namespace

void Params::Read(std::wistream& in)
{
    Relations = PvaRelations{};
    EEH3::ReadSettingsValue(in, Relations.espvrType);
    EEH3::ReadSettingsValue(in, Relations.edpvrType);
    EEH3::ReadSettingsValue(in, Relations.pressureAtIntersect);
    EEH3::ReadSettingsValue(in, Relations.volumeAtIntersect);
    ReadTerms(in, TermsOfEspvr, Relations.espvrTerms);
    ReadTerms(in, TermsOfEdpvr, Relations.edpvrTerms);
    ReadLimits(in);
    Valid = Relations.espvrType >= 0 && Relations.espvrType <= 3;
}

void Params::Write(EEH3::SettingsTextWriter& out) const
{
    out << Relations.espvrType << Relations.edpvrType << Relations.pressureAtIntersect
        << Relations.volumeAtIntersect;
    WriteTerms(out, Relations.espvrTerms, TermsOfEspvr);
    WriteTerms(out, Relations.edpvrTerms, TermsOfEdpvr);
    WriteLimits(out);
}

bool Params::AttachSources(ULONG count, IUnknown* const* sources, IUnknown*)
{
    // No area value reads the relaxation: the loop source (the host builds one for this
    // calculation alone) fits no tau.
    if (count > 0)
        SpareTauFits(sources[0]);
    auto loops = std::make_unique<EEH3::EventWrapperEx<TavrinEvent>>(count > 0 ? sources[0] : nullptr);
    // Records of another size are not loops: read as loops they would be misread.
    if (!loops->Ended() && loops->RecordSize() != sizeof(TavrinEvent))
        return false;
    AppendSource(std::move(loops));
    AppendSource(std::make_unique<EEH3::FloatExWrapper>(count > 1 ? sources[1] : nullptr));
    AppendSource(std::make_unique<EEH3::FloatExWrapper>(count > 2 ? sources[2] : nullptr));
    return true;
}

bool Params::TakeLoopsFrom(IUnknown* loops)
{
    auto taken = std::make_unique<EEH3::EventWrapperEx<TavrinEvent>>(loops);
    if (SourceListSize() == 0 || taken->Ended() || taken->RecordSize() != sizeof(TavrinEvent))
        return false;
    ReplaceSource(0, std::move(taken));
    return true;
}

bool Enumerator::Step(State& state, Params& params, Record& out)
{
    auto& loops = params.Loops();
    if (state.finished || !params.Valid) {
        state.resume_tick = EEH3::EndTick;
        return false;
    }
    while (loops.IsValid()) {
        const TavrinEvent loop = loops.Record();
        if (loop.tick >= state.stop_tick) {
            state.resume_tick = state.stop_tick;
            return false;
        }
        if (loop.state == LoopTerminal) {
            state.resume_tick = loop.tick + 1;
            loops.Next();
            continue;
        }
        bool waiting = false;
        const bool complete = ReadLoopSamples(state, params, loop, waiting);
        if (waiting) {
            state.resume_tick = loop.tick;
            return false;
        }
        out = PVAEvent{};
        out.tick = loop.tick;
        out.fraction = loop.fraction;
        out.value = loop.value;
        // A loop that cannot be computed still has its record, without values: the area
        // records are read by the loops' indices.
        PVAResult area{};
        if (complete)
            area.ComputeForLoop(loop, state.pressure, state.volume, EndSystoleOf(loop, params), params.Relations);
        else
            area = PVAResult{UnsetValue, UnsetValue, loop.sw};
        out.pe = area.pe;
        out.pva = area.pva;
        out.sw = area.sw;
        state.resume_tick = loop.tick + 1;
        loops.Next();
        return true;
    }
    state.stall_source = 0;
    if (loops.Ended())
        state.resume_tick = EEH3::EndTick;
    else if (loops.Finished())
        state.resume_tick = state.stop_tick;
    else
        state.resume_tick = std::max<LONG>(state.resume_tick, 0);
    return false;
}

}  // namespace Tavrin::Tavrin

namespace Tavrin {

bool LendLoopsToAreaCalculation(IUnknown* calculation, IUnknown* loops)
{
    const ComPtr<ICalcEnum> found = MOX::Query<ICalcEnum>(calculation, IID_ICalcEnum);
    auto* area = dynamic_cast<PvaCalcEnum*>(found.Get());
    return area != nullptr && !area->StartedOnline() && area->Parameters().TakeLoopsFrom(loops);
}

}  // namespace Tavrin

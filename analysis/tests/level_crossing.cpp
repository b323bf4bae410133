/*
 * Walks a float source sample by sample and gives out one record for each upward crossing of a
 * level. Settings text carries the level first and the limits after it, both when read and when
 * written. Step keeps the last sample in State, so a crossing whose two samples fall in different
 * calls is still found.
 */
#include "level_crossing.h"

#include <cfloat>

namespace tavrin_test {

void LevelCrossing::Params::Read(std::wistream& in)
{
    EEH3::ReadSettingsValue(in, Level);
    ReadLimits(in);
}

void LevelCrossing::Params::Write(EEH3::SettingsTextWriter& out) const
{
    out << Level;
    WriteLimits(out);
}

void LevelCrossing::Params::AttachSources(ULONG count, IUnknown* const* sources, IUnknown*)
{
    // With no sources a wrapper over null is still appended, because Step fetches source 0.
    AppendSource(std::make_unique<EEH3::FloatExWrapper>(count > 0 ? sources[0] : nullptr));
}

bool LevelCrossing::Step(State& state, Params& params, Record& out)
{
    if (state.finished) {
        state.resume_tick = EEH3::EndTick;
        return false;
    }
    auto& samples = params.SourceAs<EEH3::FloatExWrapper>(0);
    // Kept in locals while walking: the state may alias the cursor's buffer for the compiler.
    const double level = params.Level;
    float previous = state.previous;
    bool hasPrevious = state.has_previous;
    bool crossed = false;
    LONG tick = 0;
    float value = 0.0f;
    while (!crossed && samples.IsValid()) {
        tick = samples.Position();
        value = samples.Value();
        // The very first sample has no predecessor and cannot cross. At level 0.5 the samples 0,
        // 1, 1, 0 cross once, at the first 1.
        crossed = hasPrevious && previous < level && value >= level;
        previous = value;
        hasPrevious = true;
        samples.Next();
    }
    state.previous = previous;
    state.has_previous = hasPrevious;
    if (crossed) {
        // The crossing sample is already consumed, so work resumes one tick after it.
        state.resume_tick = tick + 1;
        out = Record{tick, 0.0f, value};
        return true;
    }
    state.resume_tick = samples.Position();
    return false;
}

namespace {

CalcEnums::CalcDescriptorHeader header{L"LevelCrossing", L"An event where a source crosses a level upwards.",
                                       0, &LevelCrossingGuid, 0, 0};
// Names, ranges and kinds run in parallel, six entries each; kinds has no end marker, so keep the
// three in step by hand.
const wchar_t* const names[] = {L"Tick Source",     L"Level",          L"LimitStart Record",
                                L"LimitStart Tick", L"LimitEnd Record", L"LimitEnd Tick",
                                CalcEnums::ParamNamesEnd};
const CalcEnums::CalcParamRange ranges[] = {{0, 0},        {-DBL_MAX, DBL_MAX}, {-1, DBL_MAX},
                                            {-1, DBL_MAX}, {-1, DBL_MAX},       {-1, DBL_MAX},
                                            CalcEnums::ParamRangesEnd};
const ULONG kinds[] = {CalcKindSampleSource, 0, 0, 0, 0, 0};
const wchar_t* const aliases[] = {L"LevelX", CalcEnums::AliasesEnd};
const CalcEnums::CalcDescriptor descriptor{&header, names,  ranges,           kinds, aliases, 6, 1, 1,
                                           CalcOutputEvents, 1, CalcKindEventSource};

}  // namespace

CalcEnums::CalcEnumNumericParamsClassEx<LevelCrossingEnum>& LevelCrossingClass()
{
    static CalcEnums::CalcEnumNumericParamsClassEx<LevelCrossingEnum> object(descriptor);
    return object;
}

}  // namespace tavrin_test

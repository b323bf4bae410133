/*
 * Keeps the limits between which events count and turns them into a span of ticks for a given
 * record. ReadLimits and WriteLimits use the same order of values, so saved text reads back into
 * the same fields. WindowFor takes the limits as they are and relies on NormaliseLimits having
 * replaced negative ones.
 */
#include "analysis/eeh3_params_base.h"

#include <istream>

namespace EEH3 {

void ParamsBaseAutoCopy::ResetLimits()
{
    // -1 stands for unset; NormaliseLimits turns it into 0 for a start and EndTick for an end.
    LimitStartTick = LimitStartRecord = LimitEndTick = LimitEndRecord = -1;
    NormaliseLimits();
}

void ParamsBaseAutoCopy::ReadLimits(std::wistream& in)
{
    double startRecord = 0.0;
    double startTick = 0.0;
    double endRecord = EndTick;
    double endTick = EndTick;
    // The first value missing ends the reading: the rest keep their defaults.
    if (ReadSettingsValue(in, startRecord) && ReadSettingsValue(in, startTick) &&
        ReadSettingsValue(in, endRecord))
        ReadSettingsValue(in, endTick);
    LimitStartRecord = LimitFromSettings(startRecord);
    LimitStartTick = LimitFromSettings(startTick);
    LimitEndRecord = LimitFromSettings(endRecord);
    LimitEndTick = LimitFromSettings(endTick);
    NormaliseLimits();
}

void ParamsBaseAutoCopy::WriteLimits(SettingsTextWriter& out) const
{
    out << static_cast<double>(LimitStartRecord) << static_cast<double>(LimitStartTick)
        << static_cast<double>(LimitEndRecord) << static_cast<double>(LimitEndTick);
}

void ParamsBaseAutoCopy::NormaliseLimits()
{
    if (LimitStartTick < 0)
        LimitStartTick = 0;
    if (LimitStartRecord < 0)
        LimitStartRecord = 0;
    if (LimitEndTick < 0)
        LimitEndTick = EndTick;
    if (LimitEndRecord < 0)
        LimitEndRecord = EndTick;
}

bool ParamsBaseAutoCopy::LimitsAllZero() const
{
    return LimitStartTick == 0 && LimitStartRecord == 0 && LimitEndTick == 0 && LimitEndRecord == 0;
}

// With limits from record 1, tick 500, to record 3, tick 200, record 1 gives [500, EndTick),
// record 2 [0, EndTick), record 3 [0, 200), and records 0 and 4 the empty [0, 0).
RecordWindow ParamsBaseAutoCopy::WindowFor(LONG record) const
{
    RecordWindow window{record == LimitStartRecord ? LimitStartTick : 0, EndTick};
    if (record < LimitStartRecord || record > LimitEndRecord)
        window.end = 0;
    else if (record == LimitEndRecord)
        window.end = LimitEndTick;
    return window;
}

void ParamsBase::AppendSource(std::unique_ptr<eeh_SourceEnum> source)
{
    sources_.push_back(std::move(source));
}

}  // namespace EEH3

#include "analysis/eeh3_state_base.h"

#include <algorithm>

namespace EEH3 {

void StateBase::RestoreCursors(const ParamsBase& params, LONG endLimit) const
{
    const std::size_t count = std::min(cursors.size(), params.SourceListSize());
    for (std::size_t i = 0; i < count; ++i) {
        eeh_SourceEnum& source = params.Source(i);
        source.SetEndLimit(endLimit);
        source.SeekTo(cursors[i].tick);
    }
}

void StateBase::SaveCursors(const ParamsBase& params)
{
    cursors.resize(params.SourceListSize(), SavedCursor{resume_tick, 0});
    for (std::size_t i = 0; i < cursors.size(); ++i)
        cursors[i] = SavedCursor{params.Source(i).SavedPosition(), 0};
}

bool StateBase::StalledSourceEnded(const ParamsBase& params) const
{
    if (stall_source >= 0 && static_cast<std::size_t>(stall_source) < params.SourceListSize())
        return params.Source(static_cast<std::size_t>(stall_source)).Ended();
    // A step stuck short of its stop tick waits on a source; without a name, one that has
    // ended (a missing or empty source) is the one.
    if (params.SourceListSize() == 0)
        return true;
    for (std::size_t i = 0; i < params.SourceListSize(); ++i)
        if (params.Source(i).Ended())
            return true;
    return false;
}

}  // namespace EEH3

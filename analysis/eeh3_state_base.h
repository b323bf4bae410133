#pragma once

// The base of every calculation's resumable scan state: where the next step goes on, where
// each source cursor stood, and whether the record is done.

#include "analysis/eeh3_params_base.h"

#include <cstddef>
#include <vector>

namespace EEH3 {

struct SavedCursor {
    LONG tick;
    LONG word;
};

class StateBase {
public:
    // A fresh state at a tick, every cursor saved there.
    StateBase(LONG resumeTick, std::size_t sourceCount)
        : resume_tick(resumeTick), cursors(sourceCount, SavedCursor{resumeTick, 0})
    {
    }

    LONG GetResumeTick() const noexcept { return resume_tick; }
    void MarkFinished() noexcept { finished = true; }

    // Puts every cursor back where this state left it, reading nothing at or after endLimit.
    void RestoreCursors(const ParamsBase& params, LONG endLimit) const;
    void SaveCursors(const ParamsBase& params);
    // The source this state waits on has ended (without a name: any source; a calculation
    // without sources has nothing to wait for).
    bool StalledSourceEnded(const ParamsBase& params) const;

    // Where the next step goes on; EndTick when nothing more follows in this record.
    LONG resume_tick;
    std::vector<SavedCursor> cursors;
    // The step may read up to, not including, this tick.
    LONG stop_tick = -1;
    bool finished = false;
    // The source the step waits on; -1 for none in particular.
    int stall_source = -1;
    bool online = false;
};

}  // namespace EEH3

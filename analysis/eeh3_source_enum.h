#pragma once

// A calculation reads each of its sources through one of these cursors: it buffers the host
// source, keeps a position, seeks and advances, and turns every host failure into the end.

#include "analysis/vsk_event_base.h"
#include "kymora/calc/calc_interfaces.h"

namespace EEH3 {

class eeh_SourceEnum {
public:
    eeh_SourceEnum() = default;
    eeh_SourceEnum(const eeh_SourceEnum&) = delete;
    eeh_SourceEnum& operator=(const eeh_SourceEnum&) = delete;
    virtual ~eeh_SourceEnum() = default;

    // Tick of the current item; once finished, where the cursor stopped (EndTick when the
    // source has ended for good).
    virtual LONG Position() const = 0;
    // Moves past the current item; true when the cursor then stands on one.
    virtual bool Next() = 0;
    // True when the cursor stands on an item, reading one when none is buffered.
    virtual bool IsValid() = 0;
    // Moves to a tick; at or beyond the end limit the cursor is finished.
    virtual void SeekTo(LONG tick) = 0;
    // Moves the host source itself to a tick (a calculation is asked to seek).
    virtual void StartAt(LONG tick) = 0;
    virtual CalcStreamInfo StreamInfo() const = 0;

    // Nothing is read at or beyond this tick.
    void SetEndLimit(LONG tick) noexcept { end_limit_ = tick; }
    LONG EndLimit() const noexcept { return end_limit_; }
    // No item now: the end limit was reached or the source has ended.
    bool Finished() const noexcept { return finished_; }
    // The source has nothing more at all (or there is none), as opposed to having reached this
    // step's end limit or, while sampling, having no data yet.
    bool Ended() const noexcept { return ended_; }
    // What a scan state keeps for this cursor: its position, EndTick once the source has ended.
    LONG SavedPosition() const { return ended_ ? EndTick : Position(); }

protected:
    bool finished_ = false;
    bool ended_ = false;
    LONG end_limit_ = EndTick;
};

}  // namespace EEH3

#pragma once

#include "kymora/calc/calc_interfaces.h"
#include "platform/com/com_ptr.h"

namespace kymora::calc {

// A cursor over a calculation's sample source, in the source's own ticks.
class SourceReader {
public:
    explicit SourceReader(ComPtr<IEnumFloatEx> stream);

    IEnumFloatEx* stream() const noexcept { return stream_.Get(); }
    LONG position() const noexcept { return position_; }
    // The source has said that nothing follows (as opposed to nothing yet).
    bool ended() const noexcept { return ended_; }

    // Moves to `tick` (0 for a negative one); answers the tick reached, short of it where the
    // source ends first.
    LONG seek(LONG tick);
    // Up to count values from the position, read in blocks the sources take.
    ULONG read(float* out, ULONG count);

private:
    ComPtr<IEnumFloatEx> stream_;
    LONG position_ = 0;
    bool ended_ = false;
};

}  // namespace kymora::calc

/*
 * Reads a sample stream in blocks and tracks its tick, so seeking to the current tick makes no
 * stream call.
 */
#include "kymora/calc/builtins/source_reader.h"

#include <algorithm>

namespace kymora::calc {

namespace {
// The most a sample source is asked for at once.
constexpr ULONG read_block = 128;
}

SourceReader::SourceReader(ComPtr<IEnumFloatEx> stream) : stream_(std::move(stream))
{
    stream_->GetPosition(&position_);
}

LONG SourceReader::seek(LONG tick)
{
    tick = std::max<LONG>(tick, 0);
    if (tick != position_) {
        LONG skipped = 0;
        // Skip is relative and may stop short, so the position is asked for again.
        stream_->Skip(tick - position_, &skipped);
        stream_->GetPosition(&position_);
    }
    ended_ = false;
    return position_;
}

ULONG SourceReader::read(float* out, ULONG count)
{
    ULONG done = 0;
    while (done < count) {
        // A count of 300 is asked for as 128, 128 and 44.
        const ULONG wanted = std::min(count - done, read_block);
        ULONG fetched = 0;
        const HRESULT hr = stream_->Next(wanted, out + done, &fetched);
        // Keeps done within count, whose unsigned difference would otherwise wrap.
        fetched = std::min(fetched, wanted);
        done += fetched;
        position_ += static_cast<LONG>(fetched);
        if (FAILED(hr) || fetched < wanted) {
            // A short block with S_OK means more may still come.
            ended_ = hr != S_OK;
            break;
        }
    }
    return done;
}

}  // namespace kymora::calc

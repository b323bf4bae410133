/*
 * Advances a merged event walk by one event per call and hands out a referenced comment for it,
 * either the shared prepared one or a new one.
 */
#include "document/event_comments.h"

#include <cstring>

#include "analysis/event_data_comment.h"

namespace Tavrin {

HRESULT NextEventComment(EventCommentWalk& walk, IVazorCommentEx** comment)
{
    if (comment == nullptr) return E_POINTER;
    *comment = nullptr;
    MergedEventIterator::EventRecord event;
    const HRESULT read = walk.events.Next(event);
    if (read != S_OK) return read;
    // The event is already consumed here, so the shared comment still goes out once per event;
    // mode 0 without a prepared comment falls through to a new one.
    if (walk.perChannelMode == 0 && walk.prepared) {
        *comment = walk.prepared.Get();
        (*comment)->AddRef();
        return S_OK;
    }
    std::int32_t tick = 0;
    // The tick is the event's first four bytes, copied out so that their alignment does not
    // matter.
    std::memcpy(&tick, event->data(), sizeof tick);
    const LONG channel = walk.events.CurrentChannel();
    const auto type = walk.channelTypes.find(channel);
    auto* made = new VazorClient::EventDataCommentTP(walk.document, static_cast<ULONG>(walk.record),
                                                     static_cast<ULONG>(tick),
                                                     type != walk.channelTypes.end() ? type->second : 0, channel,
                                                     tick, walk.record, 0);
    made->AddRef();
    *comment = made;
    return S_OK;
}

}  // namespace Tavrin

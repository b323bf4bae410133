#pragma once

// The comments of the events the host's vazor shows, one event at a time.

#include <map>

#include "analysis/merged_event_iterator.h"
#include "kymora/vazor/vazor_comment.h"
#include "platform/com/com_ptr.h"

namespace Tavrin {

// A walk over the comments of the events of a host document's record: the events of every
// source merged, the host document's event words and type texts (null when it offers none),
// and how comments are made. With the per-channel mode 0 a comment the walk was given stands
// for every event; otherwise each event gets a comment of its own, typed by its channel's
// entry (an event type key; a channel without one gets an untyped comment: white marker, no
// text).
struct EventCommentWalk {
    MergedEventIterator& events;
    LONG record;
    IVazorEventSource* document = nullptr;
    ULONG perChannelMode = 1;
    ComPtr<IVazorCommentEx> prepared{};
    std::map<LONG, ULONG> channelTypes{};
};

// The comment of the next event the walk reads: the prepared one (mode 0), or the module's
// event comment at the event's tick on the channel whose events it is, its event pair the record
// and the tick. S_FALSE (null) when the walk has no event left; its failure when it reads none.
HRESULT NextEventComment(EventCommentWalk& walk, IVazorCommentEx** comment);

}  // namespace Tavrin

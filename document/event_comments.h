#pragma once

// The comments of the events the host's vazor shows, one event at a time.

#include "analysis/merged_event_iterator.h"
#include "kymora/vazor/vazor_comment.h"

namespace Tavrin {

// The comment of the next event the iterator reads from the events of `record`: the module's
// event comment at the event's tick, on the channel whose events it is, its event pair the
// record and the tick; an untyped comment (white marker, no text), as the calculations' event
// streams name no event type. S_FALSE (null) when the iterator has no event left; its failure
// when it reads none.
HRESULT NextEventComment(MergedEventIterator& events, LONG record, IVazorCommentEx** comment);

}  // namespace Tavrin

#include "document/event_comments.h"

#include <cstring>

#include "analysis/event_data_comment.h"

namespace Tavrin {

HRESULT NextEventComment(MergedEventIterator& events, LONG record, IVazorCommentEx** comment)
{
    if (comment == nullptr) return E_POINTER;
    *comment = nullptr;
    MergedEventIterator::EventRecord event;
    const HRESULT read = events.Next(event);
    if (read != S_OK) return read;
    std::int32_t tick = 0;
    std::memcpy(&tick, event->data(), sizeof tick);
    auto* made = new VazorClient::EventDataCommentTP(nullptr, static_cast<ULONG>(record), static_cast<ULONG>(tick), 0,
                                                     events.CurrentChannel(), tick, record, 0);
    made->AddRef();
    *comment = made;
    return S_OK;
}

}  // namespace Tavrin

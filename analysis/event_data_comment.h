#pragma once

// The comment the document makes for an event: a white marker unless the host gives its event
// type a colour, and the type's display text from the event source.

#include "analysis/event_comment_base.h"

namespace VazorClient {

class EventDataCommentTP : public EventCommentBase {
public:
    // `source` may be null, `typeKey` 0 (no type): the comment then keeps its white marker and
    // an empty text. The source is asked, not held.
    EventDataCommentTP(IVazorEventSource* source, ULONG first, ULONG second, ULONG typeKey,
                       LONG channel, LONG tick, LONG record, ULONG type);

    HRESULT GetEventValue(ULONG* value) override;
    HRESULT SetEventValue(ULONG value) override;
    // The host document's event-comment type id.
    HRESULT GetTypeId(ULONG* typeId) override;
    // The type id, the value the event source keeps for the event, and 0; each out optional.
    HRESULT GetTypeInfo(ULONG* typeId, ULONG* sourceValue, ULONG* reserved) override;
    HRESULT GetEventPair(ULONG* first, ULONG* second) override;

private:
    ULONG m_first;
    ULONG m_second;
    ULONG m_sourceValue = 0;
};

}  // namespace VazorClient

#pragma once

// A channel's events as the vazor walks them: the source stands on one event at a time, and
// answers an event's position and the display text of event types. Events are named by
// (record, index among the channel's events of that record).

#include <cstddef>

#include "kymora/hostobjects/counted_object.h"
#include "kymora/hostobjects/hostobjects_api.h"
#include "kymora/vazor/vazor_comment.h"

namespace kymora {
class Document;
}

namespace kymora::hostobjects {

class KYMORA_HOSTOBJECTS_API VazorEventSource final : public CountedObject<IVazorEventSource> {
public:
    // The document must outlive the source. It stands on the channel's first event.
    VazorEventSource(const Document& document, std::size_t channel);

    // Stands on event `index` of the channel (all records); false, not moving, past the last.
    bool move_to(std::size_t index);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    // The current event's tick; E_FAIL when the channel has no events.
    HRESULT GetCurrentTick(LONG* tick) override;
    HRESULT GetCurrentOffset(LONG* offset) override;
    HRESULT GetPosition(LONG* position) override;
    HRESULT GetPosition64(LONGLONG* position) override;
    // The type's name for flags 0xC0000000 (E_INVALIDARG for others); S_FALSE with null for a
    // type the host does not know.
    HRESULT GetTypeText(ULONG flags, ULONG typeKey, IVSKString** text) override;
    // For (record, index): the event's tick; its text is shown in a popup, never on the vazor
    // (0). E_INVALIDARG for an event the channel lacks.
    HRESULT GetEventWords(ULONG record, ULONG index, ULONG* value, ULONG* showText) override;

private:
    const Document& document_;
    std::size_t channel_;
    std::size_t current_ = 0;
};

}  // namespace kymora::hostobjects

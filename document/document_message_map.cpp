#include "document/models/model_messages.h"
#include "host/event_entry.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_document.h"
#include "host/tavrin_message_indices.h"

namespace Tavrin {
namespace {

// The host's own observer events, by fixed id: its vazor of the document attached
// (0x80000000: the vazor's index, 0 for the document's own, and a word of the host's), and the
// host's views of the document bound (0x80000004, no words).
ULONG* VazorAttachedId(ULONG* id)
{
    *id = 0x80000000;
    return id;
}

ULONG* ViewsBoundId(ULONG* id)
{
    *id = 0x80000004;
    return id;
}

}  // namespace

MOX::MOXEventTable& TavrinDocument::GetEventTable()
{
    static MOX::MOXEventTable table{
        MOX::OnObserverEvent(VazorAttachedId, &TavrinDocument::OnVazorAttached),
        MOX::OnObserverEvent(ViewsBoundId, &TavrinDocument::OnHostViewsBound),
        MOX::OnObserverEvent(MsgIdClass<&HostMsgGUID_3A7D80F0, 4>::GetMsgId, &TavrinDocument::FlushPendingUpdates),
        MOX::EventEntry{MOX::EventKind::ObserverEvent, 0,
                        MsgIdClass<&TavrinDocumentGUID, MessageIndex::ModelChanged>::GetMsgId, nullptr,
                        [](MOXEventHandlerBase& object, const MOX::EventCall& call) -> HRESULT {
                            if (call.payload == nullptr) return E_POINTER;
                            static_cast<TavrinDocument&>(object).OnModelChanged(
                                *static_cast<const ModelChangedData*>(call.payload));
                            return S_OK;
                        }},
    };
    return table;
}

}  // namespace Tavrin

#include "document/models/model_messages.h"
#include "host/event_entry.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_document.h"
#include "host/tavrin_message_indices.h"
#include "host/vazor_interfaces.h"

namespace Tavrin {
namespace {

ULONG* VazorAttachedId(ULONG* id)
{
    *id = VazorAttachedEvent;
    return id;
}

ULONG* ViewsBoundId(ULONG* id)
{
    *id = ViewsBoundEvent;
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

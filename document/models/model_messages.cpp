#include "document/models/model_messages.h"

#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tavrin_message_indices.h"

namespace Tavrin {
namespace {

template <unsigned Index>
ULONG DocumentMessageId()
{
    ULONG id = 0;
    MsgIdClass<&TavrinDocumentGUID, Index>::GetMsgId(&id);
    return id;
}

}  // namespace

ULONG ModelChangedMessageId() { return DocumentMessageId<MessageIndex::ModelChanged>(); }

ULONG ModelCheckFailedMessageId() { return DocumentMessageId<MessageIndex::ModelCheckFailed>(); }

ULONG ModelApplicableMessageId() { return DocumentMessageId<MessageIndex::ModelApplicable>(); }

ULONG ModelNotApplicableMessageId()
{
    return DocumentMessageId<MessageIndex::ModelNotApplicable>();
}

}  // namespace Tavrin

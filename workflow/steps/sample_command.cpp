/*
 * Sends the document one numbered command that carries a calibration point, through the sender the
 * caller supplies.
 */
#include "workflow/steps/sample_command.h"

#include "host/com_helpers.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/message_sender.h"
#include "host/msg_data.h"
#include "host/tavrin_document.h"

namespace Tavrin {

template <unsigned N>
void SendSampleCommand(MOXMessageSender& sender, TavrinDocument& document, LONG point)
{
    // The command goes to the document's message handler interface; if the query yields none,
    // nothing is sent and the caller is not told.
    const auto target = MOX::Query<IMessageHandler>(static_cast<ITavrinDocInterface*>(&document), IID_IMessageHandler);
    if (target) sender.SendMessage(target.Get(), VSK::MsgData1<MsgIdClass<&TavrinDocumentGUID, N>, LONG, 0>(point), 0);
}

// The template body is visible only in this source, so a command number without its own
// instantiation in this list fails to link at its callers.
template void SendSampleCommand<273>(MOXMessageSender&, TavrinDocument&, LONG);
template void SendSampleCommand<274>(MOXMessageSender&, TavrinDocument&, LONG);
template void SendSampleCommand<283>(MOXMessageSender&, TavrinDocument&, LONG);
template void SendSampleCommand<286>(MOXMessageSender&, TavrinDocument&, LONG);
template void SendSampleCommand<288>(MOXMessageSender&, TavrinDocument&, LONG);
template void SendSampleCommand<289>(MOXMessageSender&, TavrinDocument&, LONG);

}  // namespace Tavrin

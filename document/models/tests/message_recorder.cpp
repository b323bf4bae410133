#include "document/models/tests/message_recorder.h"

#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "platform/com/query_interface.h"

namespace models_tests {
namespace {

template <unsigned Index>
MOX::EventEntry Record()
{
    return MOX::EventEntry{
        MOX::EventKind::ObserverEvent, 0, MsgIdClass<&TavrinDocumentGUID, Index>::GetMsgId, nullptr,
        [](MOXEventHandlerBase& object, const MOX::EventCall& call) -> HRESULT {
            auto& recorder = static_cast<MessageRecorder&>(object);
            RecordedMessage message{
                Index, *static_cast<Tavrin::Model* const*>(call.payload), {}, {}, {}};
            if constexpr (Index == 34)
                message.changed =
                    static_cast<const Tavrin::ModelChangedData*>(call.payload)->changed;
            if constexpr (Index == 35) {
                const auto* failed = static_cast<const Tavrin::ModelCheckFailedData*>(call.payload);
                message.title = failed->title.CStr();
                message.message = failed->message.CStr();
            }
            recorder.messages.push_back(message);
            if (recorder.onMessage) recorder.onMessage(message);
            return S_OK;
        }};
}

}  // namespace

MessageRecorder::MessageRecorder(Tavrin::Model& model) { model.Attach(this); }

HRESULT MessageRecorder::QueryInterface(REFIID iid, void** object)
{
    static constexpr InterfaceEntry interfaces[] = {
        make_interface_entry<MessageRecorder, IObserver>(IID_IObserver)};
    return query_interface_from_table(this, interfaces, iid, object);
}

MOX::MOXEventTable& MessageRecorder::GetEventTable()
{
    static MOX::MOXEventTable table{Record<34>(), Record<35>(), Record<36>(), Record<37>()};
    return table;
}

std::vector<unsigned> MessageRecorder::Indices() const
{
    std::vector<unsigned> indices;
    for (const RecordedMessage& message : messages) indices.push_back(message.index);
    return indices;
}

}  // namespace models_tests

#pragma once

// An observer that records what a model tells it: messages 34 to 37 in arrival order.

#include <functional>
#include <string>
#include <vector>

#include "document/models/model.h"
#include "document/models/model_messages.h"
#include "host/event_handler_base.h"
#include "host/event_table.h"

namespace models_tests {

struct RecordedMessage {
    unsigned index;  // 34 to 37
    Tavrin::Model* model;
    Tavrin::SettingIdSet changed;  // of 34
    std::wstring title;            // of 35
    std::wstring message;          // of 35
};

class MessageRecorder final : public MOX::MOXEventTableOwner<MessageRecorder, MOXEventHandlerT<1>> {
public:
    // Attaches itself to the model; leaves the event manager when destroyed.
    explicit MessageRecorder(Tavrin::Model& model);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    static MOX::MOXEventTable& GetEventTable();

    // The indices of the messages so far.
    std::vector<unsigned> Indices() const;

    std::vector<RecordedMessage> messages;
    // Called with each message as it arrives, while the sender is still sending it.
    std::function<void(const RecordedMessage&)> onMessage;
};

}  // namespace models_tests

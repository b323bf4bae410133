#pragma once

// A node of the host's message-handler tree: a delivery is offered to its sub-handlers in the
// order they were added, and its messages are addressed to the root of the tree it is in.
// Reference counting is the concrete object's.

#include <vector>

#include "host/message_interfaces.h"
#include "host/message_sender.h"
#include "platform/com/com_ptr.h"

class MOXMessageHandler : public IMessageHandler, public MOXMessageSender {
public:
    MOXMessageHandler();
    ~MOXMessageHandler() override;

    // 1 at the first sub-handler that handles the message, 0 when none does.
    ULONG HandleMessage(IMessage* message) override;
    HRESULT AddHandler(IMessageHandler* handler) override;
    // S_FALSE for null; E_FAIL when it is not a sub-handler (its parent is cleared anyway).
    HRESULT RemoveHandler(IMessageHandler* handler) override;
    HRESULT SetParent(IMessageHandler* parent) override;
    HRESULT GetTarget(IMessageHandler** target) override;
    // False for a message flagged not-to-sender that this part sent.
    bool AcceptsMessage(IMessage* message) override;
    // Leaves the parent, lets go of every sub-handler and of the target.
    void Disconnect() override;

    IMessageHandler* Parent() const { return m_parent; }
    // The sub-handlers, in the order they were added.
    std::vector<ComPtr<IMessageHandler>> Handlers() const { return m_handlers; }
    int HandlerCount() const { return static_cast<int>(m_handlers.size()); }

private:
    void DisconnectParts();

    std::vector<ComPtr<IMessageHandler>> m_handlers;
    IMessageHandler* m_parent = nullptr;
};

/*
 * Keeps one node of a tree of message handlers: it offers a delivery to its sub-handlers in turn
 * and takes its target from the root above it. References run downwards, since a node holds its
 * sub-handlers but keeps only a plain pointer to its parent. Attaching and detaching both go
 * through the sub-handler's SetParent, which re-aims the target kept by the inherited sender.
 */
#include "host/message_handler.h"

#include <algorithm>
#include <utility>

MOXMessageHandler::MOXMessageHandler() { SetTarget(this, false); }

MOXMessageHandler::~MOXMessageHandler() { DisconnectParts(); }

ULONG MOXMessageHandler::HandleMessage(IMessage* message)
{
    // A sub-handler may leave the list while it handles the message.
    const std::vector<ComPtr<IMessageHandler>> handlers = m_handlers;
    for (const ComPtr<IMessageHandler>& handler : handlers) {
        if (handler->HandleMessage(message) != 0) return 1;
    }
    return 0;
}

HRESULT MOXMessageHandler::AddHandler(IMessageHandler* handler)
{
    if (handler == nullptr) return E_POINTER;
    // A handler added twice is held twice, and RemoveHandler erases only the first entry.
    m_handlers.emplace_back(handler);
    handler->SetParent(this);
    return S_OK;
}

HRESULT MOXMessageHandler::RemoveHandler(IMessageHandler* handler)
{
    if (handler == nullptr) return S_FALSE;
    handler->SetParent(nullptr);
    const auto found = std::find_if(m_handlers.begin(), m_handlers.end(),
                                    [&](const auto& held) { return held.Get() == handler; });
    if (found == m_handlers.end()) return E_FAIL;
    m_handlers.erase(found);
    return S_OK;
}

HRESULT MOXMessageHandler::SetParent(IMessageHandler* parent)
{
    m_parent = parent;
    if (parent == nullptr) {
        SetTarget(this, false);
        return S_OK;
    }
    IMessageHandler* root = nullptr;
    parent->GetTarget(&root);
    ComPtr<IMessageHandler> held;
    // GetTarget has already added a reference for the caller, so Attach takes it over without
    // another.
    held.Attach(root);
    // The parent holds this handler: a reference on it would never be let go.
    SetTarget(root, root != parent);
    return S_OK;
}

HRESULT MOXMessageHandler::GetTarget(IMessageHandler** target)
{
    if (target == nullptr) return E_POINTER;
    *target = Target();
    if (*target != nullptr) (*target)->AddRef();
    return S_OK;
}

bool MOXMessageHandler::AcceptsMessage(IMessage* message)
{
    if (message == nullptr) return false;
    ULONG flags = 0;
    message->GetFlags(&flags);
    if ((flags & MessageFlagNotToSender) == 0) return true;
    WORD sentByThis = 0;
    // The sender travels as an untyped pointer, so this cast must give the same base address that
    // Send stamps.
    message->IsSentBy(static_cast<MOXMessageSender*>(this), &sentByThis);
    return sentByThis == 0;
}

void MOXMessageHandler::Disconnect()
{
    // Leaving the parent may drop the last reference to this handler.
    const ComPtr<IMessageHandler> self = m_parent != nullptr ? ComPtr<IMessageHandler>(this)
                                                             : nullptr;
    DisconnectParts();
}

void MOXMessageHandler::DisconnectParts()
{
    if (IMessageHandler* parent = std::exchange(m_parent, nullptr)) parent->RemoveHandler(this);
    // The list is emptied before the calls below, so a sub-handler that calls back finds nothing
    // left to remove.
    const std::vector<ComPtr<IMessageHandler>> handlers = std::move(m_handlers);
    m_handlers.clear();
    for (const ComPtr<IMessageHandler>& handler : handlers) handler->SetParent(nullptr);
    // Comes last, since a parent of this class calls SetParent(nullptr) while removing this node,
    // which aims the target back at it.
    ClearTarget();
}

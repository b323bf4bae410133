#pragma once

// Plain objects (views, panes) take host commands, observer events and messages through a
// small reference-counted proxy that forwards them to the object's event tables. The proxy may
// outlive its object: whichever goes first clears the link, and a proxy without its object
// forwards nothing.

#include <vector>

#include "host/command_interfaces.h"
#include "host/event_handler_base.h"
#include "host/message_handler.h"
#include "host/message_sender.h"
#include "host/observer_interfaces.h"
#include "platform/com/com_ptr.h"

class MOXProxyEventHandler;

class MOXCppEventHandler : public MOXEventHandlerBase, public MOXMessageSender {
public:
    // Made with a proxy of its own.
    MOXCppEventHandler();
    ~MOXCppEventHandler() override;

    // Takes `proxy` in place of the one attached (which forwards nothing afterwards), adopts
    // its target and attaches it to the subjects added while there was none.
    void Attach(MOXProxyEventHandler* proxy);
    // Watches `subject` through the proxy, or from when one is attached.
    void AddEventSource(ISubject* subject);

    MOXProxyEventHandler* Proxy() const { return m_proxy.Get(); }

private:
    friend class MOXProxyEventHandler;

    ComPtr<MOXProxyEventHandler> m_proxy;
    std::vector<ISubject*> m_subjects;
};

class MOXProxyEventHandler final : public IMOXCommandHandler,
                                   public IObserver,
                                   public MOXMessageHandler {
public:
    // A new proxy with one reference for the caller.
    static ComPtr<MOXProxyEventHandler> Create();

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // The owner's answer; a command the owner does not take goes to the sub-handlers in turn
    // until one takes it. S_OK without an owner.
    HRESULT FireCommand(ULONG commandId) override;
    // The owner's answers; S_OK without an owner.
    HRESULT QueryCommandEnable(ULONG commandId, IMOXCommandEnabler* enabler) override;
    HRESULT FireEvent(ULONG id, ULONG kind, LONG x, LONG y) override;

    // S_FALSE without an owner.
    HRESULT OnAttached(ISubject* subject) override;
    HRESULT OnEvent(ISubject* source, ULONG eventId, ULONG unused, const void* payload) override;

    // The owner's tables first, then the proxy's sub-handlers.
    ULONG HandleMessage(IMessage* message) override;

    MOXCppEventHandler* Owner() const { return m_owner; }

private:
    friend class MOXCppEventHandler;

    MOXProxyEventHandler() = default;
    ~MOXProxyEventHandler() override;

    MOXCppEventHandler* m_owner = nullptr;
    volatile LONG m_references = 0;
};

#pragma once

// Small reference-counted objects built on the binding's bases, for its tests.

#include <functional>

#include "host/event_handler.h"
#include "host/message_handler.h"
#include "host/subject.h"
#include "platform/com/com_ptr.h"
#include "platform/com/query_interface.h"

namespace host_tests {

// Id getters with fixed values, counting their calls.
inline int fixedIdCalls = 0;

template <ULONG Value>
ULONG* FixedId(ULONG* scratch)
{
    ++fixedIdCalls;
    *scratch = Value;
    return scratch;
}

// Reference counting that deletes at zero and counts the objects deleted.
inline int objectsDeleted = 0;

template <class Base>
class Counted : public Base {
public:
    ULONG AddRef() override { return static_cast<ULONG>(++references); }
    ULONG Release() override
    {
        const LONG remaining = --references;
        if (remaining == 0) {
            ++objectsDeleted;
            delete this;
        }
        return static_cast<ULONG>(remaining);
    }

    LONG references = 0;
};

// A message-handler node that can take messages itself and runs a hook when offered one.
class Node final : public Counted<MOXMessageHandler> {
public:
    static ComPtr<Node> Make(bool handles = false)
    {
        ComPtr<Node> node(new Node);
        node->handles = handles;
        return node;
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        static constexpr InterfaceEntry interfaces[] = {
            make_interface_entry<Node, IMessageHandler>(IID_IMessageHandler)};
        return query_interface_from_table(this, interfaces, iid, object);
    }
    ULONG HandleMessage(IMessage* message) override
    {
        if (!AcceptsMessage(message)) return 0;
        ++seen;
        if (onHandle) onHandle(*this);
        return handles ? 1 : MOXMessageHandler::HandleMessage(message);
    }

    bool handles = false;
    int seen = 0;
    std::function<void(Node&)> onHandle;
};

// The IUnknown of an event handler with tables.
class CountedEventHandler : public Counted<MOXEventHandlerT<1>> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        static constexpr InterfaceEntry interfaces[] = {
            make_interface_entry<CountedEventHandler, IMOXCommandHandler>(IID_IMOXCommandHandler),
            make_interface_entry<CountedEventHandler, IObserver>(IID_IObserver),
            make_interface_entry<CountedEventHandler, IMessageHandler>(IID_IMessageHandler),
        };
        return query_interface_from_table(this, interfaces, iid, object);
    }
};

class TestSubject final : public MOXSubject {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        static constexpr InterfaceEntry interfaces[] = {
            make_interface_entry<TestSubject, ISubject>(IID_ISubject)};
        return query_interface_from_table(this, interfaces, iid, object);
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};

// A plain object that answers IUnknown and one more interface id.
class PlainObject final : public IUnknown {
public:
    explicit PlainObject(const IID& also = IID_IUnknown) : also(also) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = nullptr;
        if (iid != IID_IUnknown && iid != also) return E_NOINTERFACE;
        AddRef();
        *object = this;
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++references); }
    ULONG Release() override { return static_cast<ULONG>(--references); }

    IID also;
    LONG references = 0;
};

}  // namespace host_tests

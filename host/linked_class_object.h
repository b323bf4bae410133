#pragma once

// The macro-command list: every macro-command class object links itself in at load, and
// start-up registers them all with the host's message factory, last constructed first.

#include "host/macro_command_interfaces.h"

namespace VSK {

class LinkedClassObject {
public:
    LinkedClassObject(const LinkedClassObject&) = delete;
    LinkedClassObject& operator=(const LinkedClassObject&) = delete;

    // The interface registered with the message factory.
    virtual IMsgIdMessageClassObject* GetClassObjectInterface() = 0;

    // Registers every object of the list; nothing when there is no message factory.
    static void RegisterAll();

    static LinkedClassObject* Head();
    LinkedClassObject* Next() const { return m_next; }

protected:
    // Links the object in at the head of the list; it stays there for the module's life.
    LinkedClassObject();
    virtual ~LinkedClassObject() = default;

private:
    LinkedClassObject* m_next;
};

}  // namespace VSK

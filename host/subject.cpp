/*
 * Finds the event manager afresh on each call and keeps no pointer to it, so a subject can outlive
 * the manager or be made before it.
 */
#include "host/subject.h"

#include "host/host_getters.h"

HRESULT MOXSubject::Notify(ULONG eventId, const void* data)
{
    IMOXEventManager* events = MOX::GetEventManager();
    return events != nullptr ? events->Notify(this, eventId, data) : E_FAIL;
}

HRESULT MOXSubject::Attach(IObserver* observer)
{
    IMOXEventManager* events = MOX::GetEventManager();
    return events != nullptr ? events->Attach(this, observer) : E_FAIL;
}

HRESULT MOXSubject::Detach(IObserver* observer)
{
    IMOXEventManager* events = MOX::GetEventManager();
    return events != nullptr ? events->Detach(this, observer) : E_FAIL;
}

HRESULT MOXSubject::Subscribe(IObserver* observer, ULONG eventId, ULONG reserved)
{
    IMOXEventManager* events = MOX::GetEventManager();
    return events != nullptr ? events->Subscribe(this, observer, eventId, reserved) : E_FAIL;
}

// Runs once the derived parts are destroyed: `this` still identifies the subject to RemoveSubject
// but no longer reaches the concrete object's overrides.
MOXSubject::~MOXSubject()
{
    if (IMOXEventManager* events = MOX::GetEventManager()) events->RemoveSubject(this);
}

#pragma once

// The base of observable objects: the host event manager keeps their observers, and every
// operation is forwarded to it with the subject in front. Reference counting is the concrete
// object's.

#include "host/observer_interfaces.h"

class MOXSubject : public ISubject {
public:
    MOXSubject() = default;
    MOXSubject(const MOXSubject&) = delete;
    MOXSubject& operator=(const MOXSubject&) = delete;

    // Each answers the event manager's result, or E_FAIL when there is no event manager.
    HRESULT Notify(ULONG eventId, const void* data) override;
    HRESULT Attach(IObserver* observer) override;
    HRESULT Detach(IObserver* observer) override;
    HRESULT Subscribe(IObserver* observer, ULONG eventId, ULONG reserved) override;

    // Leaves the event manager, when there is one.
    virtual ~MOXSubject();
};

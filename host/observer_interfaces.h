#pragma once

// Subjects, observers and the host event manager that keeps their subscriptions.

#include "platform/com/guid.h"
#include "platform/com/unknown.h"

// {F7D6C0D1-331F-11D1-8CEC-00C0D1570D74}
inline constexpr IID IID_ISubject = {0xF7D6C0D1, 0x331F, 0x11D1,
                                     {0x8C, 0xEC, 0x00, 0xC0, 0xD1, 0x57, 0x0D, 0x74}};
// {F7D6C0D2-331F-11D1-8CEC-00C0D1570D74}
inline constexpr IID IID_IObserver = {0xF7D6C0D2, 0x331F, 0x11D1,
                                      {0x8C, 0xEC, 0x00, 0xC0, 0xD1, 0x57, 0x0D, 0x74}};
// {2B389B80-64B6-11D3-80B1-005004AD3C53}
inline constexpr IID IID_IMOXEventManager = {0x2B389B80, 0x64B6, 0x11D3,
                                             {0x80, 0xB1, 0x00, 0x50, 0x04, 0xAD, 0x3C, 0x53}};

struct IObserver;

struct ISubject : IUnknown {
    // Tells the observers subscribed to `eventId`; `data` is the event's record.
    virtual HRESULT Notify(ULONG eventId, const void* data) = 0;
    virtual HRESULT Attach(IObserver* observer) = 0;
    virtual HRESULT Detach(IObserver* observer) = 0;
    virtual HRESULT Subscribe(IObserver* observer, ULONG eventId, ULONG reserved) = 0;

protected:
    ~ISubject() = default;
};

struct IObserver : IUnknown {
    // Called when the observer is attached to `subject`: the time to subscribe.
    virtual HRESULT OnAttached(ISubject* subject) = 0;
    virtual HRESULT OnEvent(ISubject* source, ULONG eventId, ULONG unused,
                            const void* payload) = 0;

protected:
    ~IObserver() = default;
};

// Keeps, per subject, the attached observers and their subscriptions.
// Attach calls the observer's OnAttached(subject), in which it subscribes its event ids;
// Notify calls OnEvent(subject, id, 0, data) of each observer subscribed to the id;
// RemoveSubject and RemoveObserver drop every attachment of one, which is never called again.
struct IMOXEventManager : IUnknown {
    virtual HRESULT Attach(ISubject* subject, IObserver* observer) = 0;
    virtual HRESULT Detach(ISubject* subject, IObserver* observer) = 0;
    virtual HRESULT Notify(ISubject* subject, ULONG eventId, const void* data) = 0;
    virtual HRESULT Reserved6() = 0;
    virtual HRESULT Reserved7() = 0;
    virtual HRESULT Subscribe(ISubject* subject, IObserver* observer, ULONG eventId,
                              ULONG reserved) = 0;
    virtual HRESULT RemoveSubject(ISubject* subject) = 0;
    virtual HRESULT RemoveObserver(IObserver* observer) = 0;

protected:
    ~IMOXEventManager() = default;
};

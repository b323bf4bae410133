#pragma once

#include "host/observer_interfaces.h"
#include "kymora/hostobjects/process_object.h"

#include <mutex>
#include <vector>

namespace kymora::framework {

// Subjects, the observers attached to them and their subscriptions. It holds no references:
// a subject or observer removes itself (RemoveSubject, RemoveObserver) before it goes.
class EventManager final
    : public hostobjects::ProcessObject<IMOXEventManager, IID_IMOXEventManager> {
public:
    // Records the attachment, then calls observer->OnAttached(subject); S_FALSE when the pair
    // was attached already (OnAttached is not called again).
    HRESULT Attach(ISubject* subject, IObserver* observer) override;
    // Drops the pair and its subscriptions; S_FALSE when it was not attached.
    HRESULT Detach(ISubject* subject, IObserver* observer) override;
    // OnEvent(subject, id, 0, data) of each observer subscribed to the subject's id, in the
    // order they were attached. An observer removed during the round is not called after that.
    HRESULT Notify(ISubject* subject, ULONG eventId, const void* data) override;
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT Reserved7() override { return E_NOTIMPL; }
    // Subscribes the observer, attached or not; S_FALSE when it was subscribed already.
    HRESULT Subscribe(ISubject* subject, IObserver* observer, ULONG eventId,
                      ULONG reserved) override;
    HRESULT RemoveSubject(ISubject* subject) override;
    HRESULT RemoveObserver(IObserver* observer) override;

private:
    struct Attachment {
        ISubject* subject;
        IObserver* observer;
        std::vector<ULONG> event_ids;
        bool attached;
    };

    // Call with the lock held.
    Attachment* find(ISubject* subject, IObserver* observer);
    bool subscribed(ISubject* subject, IObserver* observer, ULONG eventId);

    std::mutex mutex_;
    std::vector<Attachment> attachments_;
};

}  // namespace kymora::framework

/*
 * Keeps one record per subject and observer pair, holding the subscribed event ids and whether the
 * pair is attached. Attach and Subscribe each create the record if it is missing, so they may come
 * in either order. Notify picks its receivers by event id. The records are guarded by mutex_,
 * which is released before an observer is called, so observers can call back in.
 */
#include "kymora/framework/event_manager.h"

#include <algorithm>

namespace kymora::framework {

// Takes no lock: callers hold mutex_, and use the pointer only until the records change.
EventManager::Attachment* EventManager::find(ISubject* subject, IObserver* observer)
{
    const auto found = std::ranges::find_if(attachments_, [&](const Attachment& attachment) {
        return attachment.subject == subject && attachment.observer == observer;
    });
    return found == attachments_.end() ? nullptr : &*found;
}

bool EventManager::subscribed(ISubject* subject, IObserver* observer, ULONG eventId)
{
    const Attachment* attachment = find(subject, observer);
    return attachment != nullptr && std::ranges::find(attachment->event_ids, eventId) !=
                                        attachment->event_ids.end();
}

HRESULT EventManager::Attach(ISubject* subject, IObserver* observer)
{
    if (subject == nullptr || observer == nullptr) return E_POINTER;
    {
        std::lock_guard lock(mutex_);
        Attachment* attachment = find(subject, observer);
        if (attachment == nullptr)
            attachment = &attachments_.emplace_back(Attachment{subject, observer, {}, false});
        // A record made by Subscribe alone isn't attached yet, so it passes here and still gets
        // its OnAttached; a repeated Attach doesn't.
        if (attachment->attached) return S_FALSE;
        attachment->attached = true;
    }
    // Outside the lock: the observer subscribes from here.
    observer->OnAttached(subject);
    return S_OK;
}

HRESULT EventManager::Detach(ISubject* subject, IObserver* observer)
{
    std::lock_guard lock(mutex_);
    // The event ids go with the record, so a later Attach starts without subscriptions.
    const auto removed = std::erase_if(attachments_, [&](const Attachment& attachment) {
        return attachment.subject == subject && attachment.observer == observer;
    });
    return removed != 0 ? S_OK : S_FALSE;
}

HRESULT EventManager::Notify(ISubject* subject, ULONG eventId, const void* data)
{
    if (subject == nullptr) return E_POINTER;
    // A copy, because OnEvent may add or erase records while the round runs.
    std::vector<IObserver*> observers;
    {
        std::lock_guard lock(mutex_);
        for (const Attachment& attachment : attachments_)
            if (attachment.subject == subject &&
                std::ranges::find(attachment.event_ids, eventId) != attachment.event_ids.end())
                observers.push_back(attachment.observer);
    }
    for (IObserver* observer : observers) {
        {
            std::lock_guard lock(mutex_);
            // Checked again before each call: if A's OnEvent detaches B, B is skipped though it
            // was copied. An observer that subscribes during the round waits for the next Notify.
            if (!subscribed(subject, observer, eventId)) continue;
        }
        observer->OnEvent(subject, eventId, 0, data);
    }
    return S_OK;
}

HRESULT EventManager::Subscribe(ISubject* subject, IObserver* observer, ULONG eventId, ULONG)
{
    if (subject == nullptr || observer == nullptr) return E_POINTER;
    std::lock_guard lock(mutex_);
    Attachment* attachment = find(subject, observer);
    if (attachment == nullptr)
        attachment = &attachments_.emplace_back(Attachment{subject, observer, {}, false});
    if (std::ranges::find(attachment->event_ids, eventId) != attachment->event_ids.end())
        return S_FALSE;
    attachment->event_ids.push_back(eventId);
    return S_OK;
}

HRESULT EventManager::RemoveSubject(ISubject* subject)
{
    std::lock_guard lock(mutex_);
    std::erase_if(attachments_,
                  [&](const Attachment& attachment) { return attachment.subject == subject; });
    return S_OK;
}

HRESULT EventManager::RemoveObserver(IObserver* observer)
{
    std::lock_guard lock(mutex_);
    std::erase_if(attachments_,
                  [&](const Attachment& attachment) { return attachment.observer == observer; });
    return S_OK;
}

}  // namespace kymora::framework

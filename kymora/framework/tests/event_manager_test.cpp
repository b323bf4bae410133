/*
 * Checks how the event manager ties observers to subjects and passes events on. A
 * ForwardingSubject hands each call to the manager with itself in front; on Attach the manager
 * calls OnAttached, where the observer subscribes its ids back through the subject, and Notify
 * then ends in OnEvent, which records it. The manager outlives each test while the subjects and
 * observers do not, so the fixture has to remove its subjects.
 */
#include "framework_fixture.h"

#include "host/observer_interfaces.h"

#include <functional>
#include <vector>

namespace kymora::framework::testing {
namespace {

// A subject that forwards to the event manager with itself in front, as the module's do.
class ForwardingSubject final : public Counted<ISubject> {
public:
    explicit ForwardingSubject(IMOXEventManager* manager)
        : Counted<ISubject>(IID_ISubject), manager_(manager)
    {
    }
    HRESULT Notify(ULONG eventId, const void* data) override
    {
        return manager_->Notify(this, eventId, data);
    }
    HRESULT Attach(IObserver* observer) override { return manager_->Attach(this, observer); }
    HRESULT Detach(IObserver* observer) override { return manager_->Detach(this, observer); }
    HRESULT Subscribe(IObserver* observer, ULONG eventId, ULONG reserved) override
    {
        return manager_->Subscribe(this, observer, eventId, reserved);
    }

private:
    // Borrowed without a reference, as the services live for the process.
    IMOXEventManager* const manager_;
};

// The payload is compared by address, so equality shows that the sender's own pointer was passed
// on and not a copy.
struct Seen {
    ISubject* source;
    ULONG event_id;
    ULONG unused;
    const void* payload;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// Subscribes its ids when attached; records its events.
class SubscribingObserver final : public Counted<IObserver> {
public:
    explicit SubscribingObserver(std::vector<ULONG> ids)
        : Counted<IObserver>(IID_IObserver), ids_(std::move(ids))
    {
    }
    HRESULT OnAttached(ISubject* subject) override
    {
        ++attached;
        // Calls the manager again while its Attach is still running, so the manager must not hold
        // a non-recursive lock across OnAttached.
        for (ULONG id : ids_) subject->Subscribe(this, id, 0);
        return S_OK;
    }
    HRESULT OnEvent(ISubject* source, ULONG eventId, ULONG unused, const void* payload) override
    {
        seen.push_back({source, eventId, unused, payload});
        // Runs after the event is recorded, so a test can change the manager's observers in the
        // middle of a notification.
        if (on_event) on_event();
        return S_OK;
    }

    int attached = 0;
    std::vector<Seen> seen;
    std::function<void()> on_event;

private:
    const std::vector<ULONG> ids_;
};

class EventManager : public Framework {
protected:
    EventManager() : manager(service<IMOXEventManager>(IID_IMOXEventManager)) {}
    // The body runs before the members are destroyed, so the manager forgets the subjects while
    // they still exist and keeps no pairs that a later test's objects at the same addresses could
    // inherit.
    ~EventManager() override
    {
        for (ISubject* subject : {static_cast<ISubject*>(&first), static_cast<ISubject*>(&second)})
            manager->RemoveSubject(subject);
    }

    // Declared first because the subjects below are initialised with it. They and the observers
    // are members, so their initial reference must never be released: Counted would delete them.
    IMOXEventManager* manager;
    ForwardingSubject first{manager};
    ForwardingSubject second{manager};
    SubscribingObserver watcher{{0x00070004, 0x00070005}};
    SubscribingObserver other{{0x00070004}};
};

TEST_F(EventManager, AttachLetsTheObserverSubscribeAndNotifyReachesOnlyItsSubscribers)
{
    EXPECT_EQ(first.Attach(&watcher), S_OK);
    EXPECT_EQ(first.Attach(&watcher), S_FALSE);
    EXPECT_EQ(watcher.attached, 1);
    EXPECT_EQ(second.Attach(&other), S_OK);

    const double payload = 2.5;
    EXPECT_EQ(first.Notify(0x00070004, &payload), S_OK);
    // Nobody subscribed to this id, so three notifications leave two records.
    first.Notify(0x00070006, &payload);
    first.Notify(0x00070005, nullptr);
    EXPECT_EQ(watcher.seen, (std::vector<Seen>{{&first, 0x00070004, 0, &payload},
                                               {&first, 0x00070005, 0, nullptr}}));
    // Subscribed to that id, but of another subject.
    EXPECT_TRUE(other.seen.empty());
    EXPECT_EQ(watcher.references, 1u);  // the manager holds none
}

TEST_F(EventManager, AnObserverSubscribedBeforeItIsAttachedIsStillToldOfTheAttachment)
{
    EXPECT_EQ(first.Subscribe(&watcher, 0x00070006, 0), S_OK);
    EXPECT_EQ(first.Subscribe(&watcher, 0x00070006, 0), S_FALSE);
    // The early subscription must not count as an attachment: OnAttached still runs and adds the
    // observer's own two ids, so the two events below arrive once each.
    EXPECT_EQ(first.Attach(&watcher), S_OK);
    EXPECT_EQ(watcher.attached, 1);
    first.Notify(0x00070006, nullptr);
    first.Notify(0x00070005, nullptr);
    EXPECT_EQ(watcher.seen.size(), 2u);
}

TEST_F(EventManager, RemovedSubjectsObserversAndDetachedPairsAreNeverCalledAgain)
{
    first.Attach(&watcher);
    first.Attach(&other);
    second.Attach(&watcher);

    manager->RemoveObserver(&other);
    first.Notify(0x00070004, nullptr);
    EXPECT_TRUE(other.seen.empty());
    EXPECT_EQ(watcher.seen.size(), 1u);

    // Only the pairs with this subject go. The watcher stays attached to the second one, whose
    // event raises the count from 1 to 2.
    manager->RemoveSubject(&first);
    first.Notify(0x00070004, nullptr);
    second.Notify(0x00070004, nullptr);
    ASSERT_EQ(watcher.seen.size(), 2u);
    EXPECT_EQ(watcher.seen.back().source, &second);

    EXPECT_EQ(second.Detach(&watcher), S_OK);
    EXPECT_EQ(second.Detach(&watcher), S_FALSE);
    second.Notify(0x00070004, nullptr);
    EXPECT_EQ(watcher.seen.size(), 2u);
}

TEST_F(EventManager, AnObserverRemovedDuringANotificationIsNotCalledInIt)
{
    first.Attach(&watcher);
    first.Attach(&other);
    // Relies on the watcher being called first, as it was attached first; the manager must then
    // notice the removal before it reaches the other observer.
    watcher.on_event = [&] { manager->RemoveObserver(&other); };
    first.Notify(0x00070004, nullptr);
    EXPECT_EQ(watcher.seen.size(), 1u);
    EXPECT_TRUE(other.seen.empty());
}

TEST_F(EventManager, RefusesNullSubjectsAndObservers)
{
    EXPECT_EQ(manager->Attach(nullptr, &watcher), E_POINTER);
    EXPECT_EQ(manager->Attach(&first, nullptr), E_POINTER);
    EXPECT_EQ(manager->Subscribe(&first, nullptr, 1, 0), E_POINTER);
    EXPECT_EQ(manager->Notify(nullptr, 1, nullptr), E_POINTER);
    EXPECT_EQ(watcher.attached, 0);
}

}  // namespace
}  // namespace kymora::framework::testing

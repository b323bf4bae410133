/*
 * Checks the proxy that takes commands, observer events and messages for a plain C++ object and
 * passes them on through that object's event table. The proxy is reference counted and may outlive
 * its owner, after which it still answers but calls nothing. Handlers can hang below a proxy and
 * get the commands its owner leaves. Event sources added before there is a proxy are kept and
 * attached once one arrives. The handlers count their calls in globals, which the fixture clears
 * before each test.
 */
#include <gtest/gtest.h>

#include "host/proxy_event_handler.h"
#include "host/tests/fake_framework.h"
#include "host/tests/fresh_process.h"
#include "host/tests/test_objects.h"

namespace {

using fake::FakeMessage;
using host_tests::FixedId;

// The counts are kept outside the view so that they can still be read after the view is destroyed.
int opened = 0;
int changed = 0;
int refreshed = 0;

// A plain object (a view) that takes host calls through its proxy.
class View : public MOX::MOXEventTableOwner<View, MOXCppEventHandler> {
public:
    static MOX::MOXEventTable& GetEventTable()
    {
        // Built on the first call and shared by all views of the class. Each entry ties one id to
        // a member function, and the id spaces of commands, events and messages are separate.
        static MOX::MOXEventTable table{
            MOX::OnCommand(FixedId<700>, &View::Open),
            MOX::OnObserverEvent(FixedId<701>, &View::Changed),
            MOX::OnMessage(FixedId<0x01230030>, &View::Refresh),
        };
        return table;
    }
    // A handler that returns nothing counts as having taken the command, so firing 700 answers
    // S_OK.
    void Open() { ++opened; }
    void Changed() { ++changed; }
    HRESULT Refresh()
    {
        ++refreshed;
        return S_OK;
    }
};

class ProxyEventHandlers : public testing::Test {
protected:
    void SetUp() override
    {
        fake::InstallFramework();
        framework.Reset();
        opened = changed = refreshed = 0;
    }

    fake::FakeFramework& framework = fake::Framework();
};

TEST_F(ProxyEventHandlers, ForwardToTheirObjectUntilItIsGone)
{
    // Proxy and subject are declared outside the block so that they outlive the view.
    ComPtr<MOXProxyEventHandler> proxy;
    host_tests::TestSubject subject;
    {
        View view;
        proxy = ComPtr<MOXProxyEventHandler>(view.Proxy());
        EXPECT_EQ(proxy->FireCommand(700), S_OK);
        // No table entry has id 999, so the command is left open and the answer is S_FALSE.
        EXPECT_EQ(proxy->FireCommand(999), S_FALSE);
        EXPECT_EQ(proxy->OnAttached(&subject), S_OK);
        EXPECT_EQ(framework.subscriptions.size(), 1u);
        EXPECT_EQ(proxy->OnEvent(&subject, 701, 0, nullptr), S_OK);
        const ComPtr<FakeMessage> message = FakeMessage::Make(0x01230030, 0);
        EXPECT_EQ(proxy->HandleMessage(message.Get()), 1u);
    }
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(refreshed, 1);

    EXPECT_EQ(proxy->Owner(), nullptr);
    // Without an owner, command 700 still answers S_OK but opens nothing, whereas attaching to a
    // subject now answers S_FALSE.
    EXPECT_EQ(proxy->FireCommand(700), S_OK);
    EXPECT_EQ(proxy->OnAttached(&subject), S_FALSE);
    EXPECT_EQ(proxy->OnEvent(&subject, 701, 0, nullptr), S_OK);
    // Flagged not-to-sender: without an owner there is no owner's part to ask.
    const ComPtr<FakeMessage> message =
        FakeMessage::Make(0x01230030, MessageFlagNotToSender);
    EXPECT_EQ(proxy->HandleMessage(message.Get()), 0u);
    // The 3 are the three calls made while the view existed; nothing was added since.
    EXPECT_EQ(opened + changed + refreshed, 3);
}

TEST_F(ProxyEventHandlers, ASecondProxyTakesOverFromTheFirst)
{
    View view;
    const ComPtr<MOXProxyEventHandler> first(view.Proxy());
    const ComPtr<MOXProxyEventHandler> second = MOXProxyEventHandler::Create();
    // Attaching the second proxy cuts the first off from the view, so only one proxy at a time can
    // reach the object.
    view.Attach(second.Get());
    EXPECT_EQ(first->Owner(), nullptr);
    EXPECT_EQ(first->FireCommand(700), S_OK);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(second->FireCommand(700), S_OK);
    EXPECT_EQ(opened, 1);
    // The view's target moves along, so its own messages now go to the second proxy.
    EXPECT_EQ(view.Target(), static_cast<IMessageHandler*>(second.Get()));
}

// A view that leaves command 710 (answering 1) to the window below it, as the table view
// leaves copy and print to its table window.
class PassingView : public MOX::MOXEventTableOwner<PassingView, MOXCppEventHandler> {
public:
    static MOX::MOXEventTable& GetEventTable()
    {
        static MOX::MOXEventTable table{MOX::OnCommand(FixedId<710>, &PassingView::Pass)};
        return table;
    }
    HRESULT Pass()
    {
        ++passed;
        // S_FALSE leaves the command open although the handler has run, and this is what lets it
        // travel on to the handlers below.
        return S_FALSE;
    }
    int passed = 0;
};

TEST_F(ProxyEventHandlers, ACommandTheOwnerLeavesGoesToTheHandlersBelowIt)
{
    PassingView view;
    View below;
    // Command 700 is not in this view's table.
    EXPECT_EQ(view.Proxy()->FireCommand(700), S_FALSE) << "no handler below yet";
    view.Proxy()->AddHandler(below.Proxy());
    // The two counts are running totals over the rows: passed stays at 1 after the first row, and
    // opened becomes 1 in the second.
    const struct {
        ULONG command;
        HRESULT answer;
        int passed, opened;
    } cases[] = {
        {710, S_FALSE, 1, 0},  // left by the owner, taken by none below
        {700, S_OK, 1, 1},     // not the owner's: taken below
        {999, S_FALSE, 1, 1},  // nobody's
    };
    for (const auto& c : cases) {
        EXPECT_EQ(view.Proxy()->FireCommand(c.command), c.answer) << c.command;
        EXPECT_EQ(view.passed, c.passed) << c.command;
        EXPECT_EQ(opened, c.opened) << c.command;
    }
    // Undone while both objects exist: "below" was declared later and so is destroyed first.
    view.Proxy()->RemoveHandler(below.Proxy());
}

TEST_F(ProxyEventHandlers, SubjectsAddedBeforeAProxyAreAttachedWithIt)
{
    host_tests::TestSubject earlier;
    host_tests::TestSubject later;
    View view;
    // Leaves the view without a proxy, so the next subject can only be remembered.
    view.Attach(nullptr);
    view.AddEventSource(&earlier);
    EXPECT_TRUE(framework.subscriptions.empty());

    const ComPtr<MOXProxyEventHandler> proxy = MOXProxyEventHandler::Create();
    // This is the moment at which the earlier subject gets its observer.
    view.Attach(proxy.Get());
    view.AddEventSource(&later);
    earlier.Notify(701, nullptr);
    later.Notify(701, nullptr);
    // One call from each subject, so both the remembered and the later one are attached, and
    // neither twice.
    EXPECT_EQ(changed, 2);
}

TEST_F(ProxyEventHandlers, MessagesTheObjectSentNotToItselfPassItBy)
{
    View view;
    const ComPtr<host_tests::Node> below = host_tests::Node::Make();
    view.Proxy()->AddHandler(below.Get());
    const MessageRecord<ULONG> record{0x01230030, 0, 0};

    // The view's target is its own proxy. The flag makes the whole proxy pass the message by, so
    // the handler below does not see it either.
    EXPECT_EQ(view.SendMessage(view.Target(), record, MessageFlagNotToSender), S_OK);
    EXPECT_EQ(refreshed, 0);
    EXPECT_EQ(below->seen, 0);
    EXPECT_EQ(view.SendMessage(view.Target(), record, 0), S_OK);
    EXPECT_EQ(refreshed, 1);
    ASSERT_EQ(framework.deliveries.size(), 2u);
    // The skipped message was delivered to the proxy as well; it is the proxy that passes it by,
    // not the sender.
    EXPECT_EQ(framework.deliveries[0].target, static_cast<IMessageHandler*>(view.Proxy()));
}

TEST_F(ProxyEventHandlers, AnswerTheirThreeInterfacesAndGoWithTheLastReference)
{
    ComPtr<MOXProxyEventHandler> proxy = MOXProxyEventHandler::Create();
    void* unknown = nullptr;
    void* handler = nullptr;
    void* command = nullptr;
    void* observer = nullptr;
    // Preset to a value that is not null, to show that a refused request clears it.
    void* other = reinterpret_cast<void*>(1);
    ASSERT_EQ(proxy->QueryInterface(IID_IUnknown, &unknown), S_OK);
    ASSERT_EQ(proxy->QueryInterface(IID_IMessageHandler, &handler), S_OK);
    ASSERT_EQ(proxy->QueryInterface(IID_IMOXCommandHandler, &command), S_OK);
    ASSERT_EQ(proxy->QueryInterface(IID_IObserver, &observer), S_OK);
    EXPECT_EQ(proxy->QueryInterface(IID_ISubject, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    // The proxy has several interface bases at different addresses. Its identity as IUnknown is
    // the IMessageHandler part, and each pointer is compared with the matching cast.
    EXPECT_EQ(unknown, static_cast<IMessageHandler*>(proxy.Get()));
    EXPECT_EQ(handler, unknown);
    EXPECT_EQ(command, static_cast<IMOXCommandHandler*>(proxy.Get()));
    EXPECT_EQ(observer, static_cast<IObserver*>(proxy.Get()));
    // Gives back the four references from the successful queries. The parts share one count, so
    // releasing through the proxy works for all of them.
    for (int reference = 0; reference < 4; ++reference) proxy->Release();

    // Taken while the proxy exists and used afterwards only as an address to compare.
    IObserver* observerPart = proxy.Get();
    proxy.Reset();
    // On its end the proxy has itself removed from the framework's observers, exactly once and by
    // its IObserver part.
    EXPECT_EQ(framework.removedObservers, (std::vector<IObserver*>{observerPart}));
}

}  // namespace

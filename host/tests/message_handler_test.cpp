/*
 * Builds small trees of handlers and checks how messages travel down them, how each member finds
 * its target, and how members leave. A message goes to the sub-handlers in the order they were
 * added until one takes it. Members of a tree address its root, and a removed member addresses
 * itself again. Reference and deletion counts show who keeps whom alive, also when a handler
 * leaves in the middle of a call.
 */
#include <gtest/gtest.h>

#include "host/message_handler.h"
#include "host/tests/fake_framework.h"
#include "host/tests/test_objects.h"

namespace {

using fake::FakeMessage;
using host_tests::Node;

ComPtr<IMessageHandler> TargetOf(IMessageHandler* handler)
{
    IMessageHandler* target = nullptr;
    handler->GetTarget(&target);
    ComPtr<IMessageHandler> held;
    // GetTarget hands over a reference of its own. Attach adopts it without adding another, so the
    // reference counts checked later are not disturbed.
    held.Attach(target);
    return held;
}

TEST(MessageHandlerChain, OffersAMessageInOrderUntilOneTakesIt)
{
    const ComPtr<Node> root = Node::Make();
    const ComPtr<FakeMessage> message = FakeMessage::Make(1, 0);
    // The qualified call runs the base class version directly. With no sub-handlers there is
    // nobody to take the message, so it answers 0.
    EXPECT_EQ(root->MOXMessageHandler::HandleMessage(message.Get()), 0u);

    const ComPtr<Node> declines = Node::Make();
    const ComPtr<Node> first = Node::Make(true);
    const ComPtr<Node> second = Node::Make(true);
    // The order matters: the first node declines and is passed over, the second takes the message,
    // and the third must then never see it.
    for (const ComPtr<Node>& node : {declines, first, second}) root->AddHandler(node.Get());
    EXPECT_EQ(root->HandleMessage(message.Get()), 1u);
    EXPECT_EQ(declines->seen, 1);
    EXPECT_EQ(first->seen, 1);
    EXPECT_EQ(second->seen, 0);
}

TEST(MessageHandlerChain, MembersAddressTheRootAndLeaveItAgain)
{
    const ComPtr<Node> root = Node::Make();
    const ComPtr<Node> middle = Node::Make();
    const ComPtr<Node> leaf = Node::Make();
    EXPECT_EQ(TargetOf(root.Get()).Get(), root.Get());
    root->AddHandler(middle.Get());
    middle->AddHandler(leaf.Get());
    EXPECT_EQ(middle->Parent(), root.Get());
    EXPECT_EQ(TargetOf(middle.Get()).Get(), root.Get());
    // The target is the top of the tree and not the direct parent, which for the leaf is the
    // middle node.
    EXPECT_EQ(TargetOf(leaf.Get()).Get(), root.Get());
    // The leaf holds the root it adopted; the middle's parent is its target and is not held.
    EXPECT_EQ(root->references, 2);

    EXPECT_EQ(middle->RemoveHandler(leaf.Get()), S_OK);
    EXPECT_EQ(leaf->Parent(), nullptr);
    EXPECT_EQ(TargetOf(leaf.Get()).Get(), leaf.Get());
    // The leaf gave its root back on leaving, so only the test's own reference is left: 2 became
    // 1.
    EXPECT_EQ(root->references, 1);

    // Not a sub-handler: its parent is cleared all the same.
    leaf->SetParent(root.Get());
    EXPECT_EQ(middle->RemoveHandler(leaf.Get()), E_FAIL);
    EXPECT_EQ(leaf->Parent(), nullptr);
    // Removing null is a harmless S_FALSE, unlike the E_FAIL for a handler that is not in the
    // list, while adding null is an error.
    EXPECT_EQ(middle->RemoveHandler(nullptr), S_FALSE);
    EXPECT_EQ(root->AddHandler(nullptr), E_POINTER);
}

TEST(MessageHandlerChain, ASubHandlerMayLeaveWhileTheMessageIsOffered)
{
    const ComPtr<Node> root = Node::Make();
    ComPtr<Node> leaving = Node::Make();
    const ComPtr<Node> staying = Node::Make();
    root->AddHandler(leaving.Get());
    root->AddHandler(staying.Get());
    // The node takes itself out of the list while that list is being walked; the walk must still
    // reach the next node.
    leaving->onHandle = [&](Node& self) { root->RemoveHandler(&self); };
    // From here the root's list holds the only reference, so the removal inside the callback gives
    // up the last lasting one while the node's own code is still running.
    leaving.Reset();
    const int deletedBefore = host_tests::objectsDeleted;

    const ComPtr<FakeMessage> message = FakeMessage::Make(1, 0);
    EXPECT_EQ(root->HandleMessage(message.Get()), 0u);
    EXPECT_EQ(staying->seen, 1);
    EXPECT_EQ(root->HandlerCount(), 1);
    EXPECT_EQ(host_tests::objectsDeleted, deletedBefore + 1);
}

TEST(MessageHandlerChain, DisconnectSurvivesTheParentDroppingTheLastReference)
{
    const ComPtr<Node> root = Node::Make();
    ComPtr<Node> child = Node::Make();
    const ComPtr<Node> grandchild = Node::Make();
    root->AddHandler(child.Get());
    child->AddHandler(grandchild.Get());
    // The root's list becomes the only owner, so this plain pointer is valid only until Disconnect
    // returns.
    Node* raw = child.Get();
    child.Reset();
    const int deletedBefore = host_tests::objectsDeleted;

    raw->Disconnect();
    EXPECT_EQ(host_tests::objectsDeleted, deletedBefore + 1);
    EXPECT_EQ(root->HandlerCount(), 0);
    // Disconnecting also lets go of the handlers below: the grandchild has no parent and is its
    // own target again.
    EXPECT_EQ(grandchild->Parent(), nullptr);
    EXPECT_EQ(TargetOf(grandchild.Get()).Get(), grandchild.Get());
    EXPECT_EQ(root->references, 1);
}

TEST(MessageHandlerChain, DisconnectedHandlerSendsToNoTarget)
{
    fake::InstallFramework();
    fake::FakeFramework& framework = fake::Framework();
    framework.Reset();
    const ComPtr<Node> node = Node::Make();
    node->Disconnect();
    // A disconnected handler has no target at all, whereas one that was merely removed targets
    // itself.
    EXPECT_EQ(TargetOf(node.Get()).Get(), nullptr);
    const MessageRecord<ULONG> record{0x01230021, 0, 0};
    // A null target does not stop the send: the dispatcher is still called, with null, and its
    // S_OK comes back.
    EXPECT_EQ(node->SendMessage(node->Target(), record, 0), S_OK);
    ASSERT_EQ(framework.deliveries.size(), 1u);
    EXPECT_EQ(framework.deliveries[0].target, nullptr);
}

TEST(MessageHandlerChain, MessageFlaggedNotToSenderReachesEveryoneButTheSender)
{
    fake::InstallFramework();
    fake::Framework().Reset();
    const ComPtr<Node> root = Node::Make();
    const ComPtr<Node> sending = Node::Make();
    const ComPtr<Node> other = Node::Make();
    root->AddHandler(sending.Get());
    root->AddHandler(other.Get());

    const MessageRecord<ULONG> record{0x01230021, 0, 0};
    // The message goes to the root, which sees it and offers it downwards. No node takes it, so it
    // would reach both children, and only the flag keeps it from the sender.
    EXPECT_EQ(sending->SendMessage(sending->Target(), record, MessageFlagNotToSender), S_OK);
    EXPECT_EQ(root->seen, 1);
    EXPECT_EQ(sending->seen, 0);
    EXPECT_EQ(other->seen, 1);

    EXPECT_EQ(sending->SendMessage(sending->Target(), record, 0), S_OK);
    EXPECT_EQ(sending->seen, 1);
}

}  // namespace

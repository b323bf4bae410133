/*
 * Follows a message from the sender through the fake creator and dispatcher, which record what
 * they are given. Send stamps a finished message with the sender, delivers it and clears the
 * stamp, while the SendMessage variants first have a message created from a record. The checks
 * cover the combined flags, the reference counts and the result for each point of failure. A send
 * that fails before delivery must leave the message as it was.
 */
#include <gtest/gtest.h>

#include <array>

#include "host/message_sender.h"
#include "host/tests/fake_framework.h"
#include "host/tests/fresh_process.h"
#include "host/tests/test_objects.h"

namespace {

using fake::FakeMessage;
using host_tests::ExpectInFreshProcess;
using Payload = std::array<ULONG, 2>;

class MessageSending : public testing::Test {
protected:
    void SetUp() override
    {
        fake::InstallFramework();
        // The fake framework is shared by the whole process, so calls recorded by earlier tests
        // have to go before anything is counted.
        framework.Reset();
    }

    fake::FakeFramework& framework = fake::Framework();
    MOXMessageSender sender;
    // The record carries flag 0x4 of its own, which must still be there once the caller's flags
    // are added.
    MessageRecord<Payload> record{0x01230026, 0x4, {4, 77}};
};

TEST_F(MessageSending, StampsTheSenderForTheDeliveryOnlyAndAnswersTheDispatchersResult)
{
    const ComPtr<FakeMessage> message = FakeMessage::Make(0x01230021, 0);
    // An unusual code, so that the answer can only have come from the dispatcher.
    framework.deliverResult = E_NOTIMPL;
    EXPECT_EQ(sender.Send(nullptr, message.Get()), E_NOTIMPL);
    ASSERT_EQ(framework.deliveries.size(), 1u);
    EXPECT_EQ(framework.deliveries[0].senderDuringDelivery, &sender);
    // One reference is the test's and one is held by the sender for the delivery; afterwards the
    // count is back to 1.
    EXPECT_EQ(framework.deliveries[0].referencesDuringDelivery, 2);
    EXPECT_EQ(message->sender, nullptr);
    EXPECT_EQ(message->references, 1);
}

TEST_F(MessageSending, DisabledSenderTouchesNothing)
{
    const ComPtr<FakeMessage> message = FakeMessage::Make(0x01230021, 0);
    sender.SetEnabled(false);
    EXPECT_EQ(sender.Send(nullptr, message.Get()), E_FAIL);
    EXPECT_EQ(sender.SendMessage(nullptr, record, 0), E_FAIL);
    EXPECT_TRUE(framework.deliveries.empty());
    // Counting the calls shows more than a null sender would, since a stamp that was set and
    // cleared again also ends as null.
    EXPECT_EQ(message->setSenderCalls, 0);
    EXPECT_EQ(message->references, 1);
}

TEST_F(MessageSending, RecordsBecomeMessagesWithTheirFlagsPayloadParametersAndObject)
{
    host_tests::PlainObject object;
    const ComPtr<IUnknown> held(&object);
    EXPECT_EQ(sender.SendMessage(nullptr, record, 0x100000), S_OK);
    // Here the flags come before the two parameters: flags 1, then 9 and 1. In the object variant
    // they come last.
    EXPECT_EQ(sender.SendMessageWithParams(nullptr, record, 1, 9, 1), S_OK);
    EXPECT_EQ(sender.SendMessageWithObject(nullptr, record, held, 0x100020), S_OK);

    ASSERT_EQ(framework.creates.size(), 3u);
    for (const fake::CreateCall& call : framework.creates) {
        EXPECT_EQ(call.id, 0x01230026u);
        // The creator is given the address of the record's own payload and not of a copy, so the
        // record must live through the call.
        EXPECT_EQ(call.data, &record.data);
    }
    // Record and caller flags are combined: 0x4 with 0x100000 here, 0x4 with 1 gives 0x5, and 0x4
    // with 0x100020 gives 0x100024.
    EXPECT_EQ(framework.creates[0].flags, 0x100004u);
    EXPECT_EQ(framework.creates[1].flags, 0x5u);
    EXPECT_EQ(framework.creates[1].p1, 9u);
    EXPECT_EQ(framework.creates[1].p2, 1u);
    EXPECT_EQ(framework.creates[2].flags, 0x100024u);
    EXPECT_EQ(framework.creates[2].object, &object);
    EXPECT_EQ(framework.creates[0].object, nullptr);
    EXPECT_EQ(framework.deliveries.size(), 3u);
    // Only the reference in "held" is left, so creating and sending gave back whatever they took.
    EXPECT_EQ(object.references, 1);
}

TEST_F(MessageSending, NoMessageFromTheCreatorSendsNothing)
{
    struct Case {
        HRESULT createResult;
        bool createNothing;
        HRESULT expected;
    };
    // A failure code is passed on as it is. A success code without a message, be it S_OK or
    // S_FALSE, becomes E_FAIL.
    for (const Case& c : {Case{E_OUTOFMEMORY, false, E_OUTOFMEMORY}, Case{S_OK, true, E_FAIL},
                          Case{S_FALSE, true, E_FAIL}}) {
        framework.createResult = c.createResult;
        framework.createNothing = c.createNothing;
        EXPECT_EQ(sender.SendMessage(nullptr, record, 0), c.expected);
        EXPECT_EQ(sender.SendMessageWithParams(nullptr, record, 0, 1, 2), c.expected);
        EXPECT_EQ(sender.SendMessageWithObject(nullptr, record, nullptr, 0), c.expected);
    }
    EXPECT_TRUE(framework.deliveries.empty());
}

TEST(MessageSendingWithoutServices, NoDispatcherReleasesTheMessageAndNoCreatorSendsNothing)
{
    ExpectInFreshProcess([] {
        fake::InstallFramework();
        fake::FakeFramework& framework = fake::Framework();
        // The dispatcher is refused by its interface id and the creator is taken out of the
        // registry. Both changes stay in this child process.
        framework.refused.insert(IID_IMessageDispatcher);
        framework.objects.erase(MessageCreatorKey);
        MOXMessageSender sender;
        const ComPtr<FakeMessage> message = FakeMessage::Make(0x01230021, 0);
        EXPECT_EQ(sender.Send(nullptr, message.Get()), E_FAIL);
        EXPECT_EQ(message->references, 1);
        // The dispatcher is looked up before the message is stamped, so a failed lookup leaves no
        // trace on it.
        EXPECT_EQ(message->setSenderCalls, 0);
        const MessageRecord<ULONG> record{0x01230021, 0, 0};
        EXPECT_EQ(sender.SendMessage(nullptr, record, 0), E_FAIL);
        EXPECT_TRUE(framework.creates.empty());
    });
}

}  // namespace

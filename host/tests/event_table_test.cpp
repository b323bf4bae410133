/*
 * Binds command, event, observer and message ids to handler methods in static tables, fires those
 * ids through the handler interfaces and checks which methods ran. The methods of the two main
 * handlers append to one shared log, which a test compares with the calls it expects, in order.
 * The fixture installs the fake framework, resets it and empties the log. An installed framework
 * stays for the life of the process, so the tests that must start without one run their bodies in
 * a fresh process.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/boot_log.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/tests/fake_framework.h"
#include "host/tests/fresh_process.h"
#include "host/tests/test_objects.h"
#include "platform/win32/module.h"

namespace {

using fake::FakeMessage;
using host_tests::FixedId;
using MOX::EventKind;

std::vector<std::string> calls;

// Its table is searched after Document's. Id 100 is bound in both, so the log shows which table
// wins, while 600 is bound only here and shows that the search goes on to the base.
class BaseHandler : public MOX::MOXEventTableOwner<BaseHandler, host_tests::CountedEventHandler> {
public:
    static MOX::MOXEventTable& GetEventTable()
    {
        // As a function-local static the table is built on the first call and shared by all
        // objects of the class, so ids resolved for one object can serve the next.
        static MOX::MOXEventTable table{
            MOX::OnCommand(FixedId<100>, &BaseHandler::BaseAnalyze),
            MOX::OnCommand(FixedId<600>, &BaseHandler::BaseOnly),
        };
        return table;
    }

    void BaseAnalyze() { calls.push_back("BaseAnalyze"); }
    void BaseOnly() { calls.push_back("BaseOnly"); }
};

class Document : public MOX::MOXEventTableOwner<Document, BaseHandler> {
public:
    static MOX::MOXEventTable& GetEventTable()
    {
        // Order counts, as the first matching entry wins: 100 is bound twice and Shadowed must
        // stay out of the log. The range takes 200 to 209, its end being excluded. 300 has an
        // enabler entry besides its command and 301 has only a command, which gives the two ways
        // to answer an enable query. The mask 0x0000 leaves just the high word to compare, so
        // 0x0456ABCD matches 0x04560000.
        static MOX::MOXEventTable table{
            MOX::OnCommand(FixedId<100>, &Document::Analyze),
            MOX::OnCommand(FixedId<100>, &Document::Shadowed),
            MOX::OnCommandRange(FixedId<200>, FixedId<210>, &Document::InRange),
            MOX::OnCommandEnable(FixedId<300>, &Document::EnableSettings),
            MOX::OnCommand(FixedId<300>, &Document::OpenSettings),
            MOX::OnCommand(FixedId<301>, &Document::Reselect),
            MOX::OnCommandEvent(FixedId<400>, &Document::OneArgument),
            MOX::OnCommandEvent(FixedId<401>, &Document::TwoArguments),
            MOX::OnObserverEvent(FixedId<500>, &Document::Changed),
            MOX::OnObserverEvent(FixedId<501>, &Document::Word),
            MOX::OnObserverEvent(FixedId<502>, &Document::Words),
            MOX::OnObserverEvent(FixedId<503>, &Document::Value),
            MOX::OnMessage(FixedId<0x01230021>, &Document::Recalculated),
            MOX::OnMessage(FixedId<0x01230022>, &Document::Declines),
            MOX::OnMessage(FixedId<0x04560000>, &Document::AnyOfItsClass, 0x0000),
            MOX::OnMessage(FixedId<0x01230023>, &Document::WithPayload),
        };
        return table;
    }

    void Analyze() { calls.push_back("Analyze"); }
    void Shadowed() { calls.push_back("Shadowed"); }
    void InRange() { calls.push_back("InRange"); }
    void EnableSettings(IMOXCommandEnabler& enabler)
    {
        calls.push_back("EnableSettings");
        enabler.SetFlags(1, 3);
    }
    void OpenSettings() { calls.push_back("OpenSettings"); }
    void Reselect() { calls.push_back("Reselect"); }
    void OneArgument(LONG x) { calls.push_back("One " + std::to_string(x)); }
    void TwoArguments(LONG x, LONG y)
    {
        calls.push_back("Two " + std::to_string(x) + " " + std::to_string(y));
    }
    void Changed() { calls.push_back("Changed"); }
    void Word(ULONG word) { calls.push_back("Word " + std::to_string(word)); }
    void Words(ULONG first, LONG second)
    {
        calls.push_back("Words " + std::to_string(first) + " " + std::to_string(second));
    }
    void Value(double value) { calls.push_back("Value " + std::to_string(value)); }
    HRESULT Recalculated()
    {
        calls.push_back("Recalculated");
        return S_OK;
    }
    // S_FALSE leaves the message unconsumed, so it goes on to the sub-handlers although this
    // method ran.
    HRESULT Declines()
    {
        calls.push_back("Declines");
        return S_FALSE;
    }
    HRESULT AnyOfItsClass()
    {
        calls.push_back("AnyOfItsClass");
        return S_OK;
    }
    HRESULT WithPayload(ULONG first, ULONG second)
    {
        calls.push_back("Payload " + std::to_string(first) + " " + std::to_string(second));
        return S_OK;
    }
};

// Records what an enable query asks for. The tests put it on the stack, so the reference counts
// are constants and Release deletes nothing.
class Enabler final : public IMOXCommandEnabler {
public:
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT SetText(IVSKString*) override { return S_OK; }
    HRESULT Enable(WORD value) override
    {
        enabled.push_back(value);
        return S_OK;
    }
    HRESULT SetFlags(ULONG bits, ULONG mask) override
    {
        // Replaces the masked bits and keeps the others: flags 6 with bits 1 and mask 3 gives (6 &
        // ~3) | 1 = 5.
        flags = (flags & ~mask) | bits;
        return S_OK;
    }
    HRESULT GetCommandId(ULONG* id) override
    {
        *id = 0;
        return S_OK;
    }

    std::vector<WORD> enabled;
    ULONG flags = 0;
};

// Holds message objects by id.
class MessageSource final : public IMessageSource {
public:
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT GetMessageObject(ULONG id, IUnknown** message) override
    {
        *message = nullptr;
        const auto found = held.find(id);
        if (found == held.end()) return E_FAIL;
        // The held object's own QueryInterface takes the reference that the caller must release;
        // the map itself holds none.
        return found->second->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(message));
    }

    std::map<ULONG, IUnknown*> held;
};

class EventTables : public testing::Test {
protected:
    // gtest constructs the members first, so the document already exists here. The framework is
    // one object for the whole process, and without Reset a test would see the subscriptions and
    // removals of the one before.
    void SetUp() override
    {
        fake::InstallFramework();
        framework.Reset();
        calls.clear();
    }

    fake::FakeFramework& framework = fake::Framework();
    ComPtr<Document> document{new Document};
};

// Fills in by hand the ids a table would get from its getters, so that an entry can be matched
// without a table. id2 is the excluded end of a range.
MOX::EventEntry Resolved(MOX::EventEntry entry, ULONG id, ULONG id2 = 0)
{
    entry.id = id;
    entry.id2 = id2;
    return entry;
}

TEST(EventTriggers, MatchSingleIdsRangesAndMessageClassesUnderTheirMask)
{
    const MOX::EventEntry single =
        Resolved(MOX::OnCommand(FixedId<0>, &Document::Analyze), 100);
    const MOX::EventEntry range =
        Resolved(MOX::OnCommandRange(FixedId<0>, FixedId<0>, &Document::InRange), 200, 210);
    MOX::EventEntry unknownMode = single;
    unknownMode.mode = 7;
    const MOX::EventEntry exact =
        Resolved(MOX::OnMessage(FixedId<0>, &Document::Recalculated), 0x01230021);
    // Mask 0x0000 ignores the low word: 0x0123FFFF matches because it shares 0x0123 with this id,
    // and 0x01240021 does not.
    const MOX::EventEntry wholeClass =
        Resolved(MOX::OnMessage(FixedId<0>, &Document::Recalculated, 0x0000), 0x01230021);

    struct Case {
        const MOX::EventEntry* entry;
        ULONG id;
        bool matches;
    };
    const Case commands[] = {{&single, 100, true},     {&single, 101, false},
                             {&range, 199, false},     {&range, 200, true},
                             {&range, 209, true},      {&range, 210, false},
                             {&unknownMode, 100, false}};
    for (const Case& c : commands)
        EXPECT_EQ(MOX::CommandTrigger(c.id, EventKind::Command).Matches(*c.entry), c.matches)
            << c.id;
    const Case messages[] = {{&exact, 0x01230021, true},      {&exact, 0x01230022, false},
                             {&wholeClass, 0x0123FFFF, true}, {&wholeClass, 0x01240021, false}};
    for (const Case& c : messages)
        EXPECT_EQ(MOX::MsgEventTrigger(c.id, 0).Matches(*c.entry), c.matches) << std::hex << c.id;
}

TEST_F(EventTables, CommandsGoToTheFirstMatchTheDerivedTableFirst)
{
    IMOXCommandHandler* handler = document.Get();
    EXPECT_EQ(handler->FireCommand(100), S_OK);
    EXPECT_EQ(handler->FireCommand(600), S_OK);
    EXPECT_EQ(handler->FireCommand(209), S_OK);
    EXPECT_EQ(handler->FireCommand(210), S_FALSE);
    EXPECT_EQ(handler->FireCommand(999), S_FALSE);
    EXPECT_EQ(calls, (std::vector<std::string>{"Analyze", "BaseOnly", "InRange"}));
}

// An enabler entry takes over the query: for 300 it sets the flags and Enable is not called. For
// 301 the bound command is enough to get Enable(0xFFFF), and the command itself does not run. With
// neither, the enabler stays untouched and the answer is S_FALSE.
TEST_F(EventTables, EnableQueriesCallTheEnablerEntryElseEnableBoundCommands)
{
    IMOXCommandHandler* handler = document.Get();
    Enabler withEntry;
    EXPECT_EQ(handler->QueryCommandEnable(300, &withEntry), S_OK);
    EXPECT_TRUE(withEntry.enabled.empty());
    EXPECT_EQ(withEntry.flags, 1u);

    Enabler commandOnly;
    EXPECT_EQ(handler->QueryCommandEnable(301, &commandOnly), S_OK);
    EXPECT_EQ(commandOnly.enabled, (std::vector<WORD>{0xFFFF}));

    Enabler unbound;
    EXPECT_EQ(handler->QueryCommandEnable(999, &unbound), S_FALSE);
    EXPECT_TRUE(unbound.enabled.empty());
    EXPECT_EQ(unbound.flags, 0u);
    EXPECT_EQ(calls, (std::vector<std::string>{"EnableSettings"}));
}

// The second argument is the event kind and must fit the entry: 6 passes one value, 7 passes two.
// So 400 fired with kind 7 finds nothing, and a plain command entry such as 100 does not answer an
// event.
TEST_F(EventTables, CommandEventsPassTheirArgumentsByKind)
{
    IMOXCommandHandler* handler = document.Get();
    EXPECT_EQ(handler->FireEvent(400, 6, 5, 0), S_OK);
    EXPECT_EQ(handler->FireEvent(401, 7, 5, -6), S_OK);
    EXPECT_EQ(handler->FireEvent(400, 7, 5, 6), S_FALSE);
    EXPECT_EQ(handler->FireEvent(100, 0x102, 0, 0), S_FALSE);
    EXPECT_EQ(calls, (std::vector<std::string>{"One 5", "Two 5 -6"}));
}

TEST_F(EventTables, ObserversSubscribeTheirEventsAndReadTheirPayloads)
{
    {
        host_tests::TestSubject subject;
        framework.eventResult = hresult_from_bits(0x00040002);
        EXPECT_EQ(subject.Attach(document.Get()), hresult_from_bits(0x00040002));
        framework.eventResult = S_OK;
        // Attaching subscribes the document for its four observer entries in table order. ASSERT
        // stops the test on a wrong count, since the next lines index the vector.
        ASSERT_EQ(framework.subscriptions.size(), 4u);
        EXPECT_EQ(framework.subscriptions[0].eventId, 500u);
        EXPECT_EQ(framework.subscriptions[3].eventId, 503u);

        const ULONG word = 7;
        const std::array<ULONG, 2> words{7, static_cast<ULONG>(-3)};
        // The double sits at byte 4, where it is not aligned.
        alignas(8) BYTE record[12] = {};
        const double value = 2.5;
        // The buffer is aligned to 8, so byte 4 is certain to be misaligned for a double; memcpy
        // can write there without a misaligned access.
        std::memcpy(record + 4, &value, sizeof value);
        subject.Notify(500, nullptr);
        subject.Notify(501, &word);
        subject.Notify(502, words.data());
        subject.Notify(503, record);
        subject.Notify(504, &word);
        EXPECT_EQ(calls, (std::vector<std::string>{"Changed", "Word 7", "Words 7 -3",
                                                   "Value " + std::to_string(2.5)}));
    }
    EXPECT_EQ(framework.removedSubjects.size(), 1u);
    // Taken before Reset and compared only as an address, because the test gives up its document
    // on the next line.
    IObserver* observer = document.Get();
    document.Reset();
    EXPECT_EQ(framework.removedObservers, (std::vector<IObserver*>{observer}));
}

TEST_F(EventTables, MessagesGoToTheTablesThenToTheSubHandlers)
{
    const ComPtr<host_tests::Node> below = host_tests::Node::Make(true);
    document->AddHandler(below.Get());
    const std::array<ULONG, 2> payload{7, 9};

    struct Case {
        ULONG id;
        ULONG handled;
        int reachesBelow;
    };
    // The fields are the id, the expected answer and the visits to the node below. A method
    // returning S_OK stops the message at the table. 0x01230022 runs Declines and still goes
    // below, and 0x01240021 matches no entry, so the node is what handles it.
    for (const Case& c : {Case{0x01230021, 1, 0}, Case{0x01230022, 1, 1}, Case{0x0456ABCD, 1, 0},
                          Case{0x01230023, 1, 0}, Case{0x01240021, 1, 1}}) {
        const ComPtr<FakeMessage> message = FakeMessage::Make(c.id, 0x100000, payload.data());
        below->seen = 0;
        EXPECT_EQ(document->HandleMessage(message.Get()), c.handled) << std::hex << c.id;
        EXPECT_EQ(below->seen, c.reachesBelow) << std::hex << c.id;
        EXPECT_EQ(document->CurrentMessageFlags(), 0x100000u);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"Recalculated", "Declines", "AnyOfItsClass",
                                               "Payload 7 9"}));

    const ComPtr<FakeMessage> declined = FakeMessage::Make(0x01230022, 0);
    EXPECT_EQ(document->FireMessageEvent(declined.Get()), 0u);
    const ComPtr<FakeMessage> ownMessage = FakeMessage::Make(0x01230021, MessageFlagNotToSender);
    // The fake message compares raw addresses, so which base pointer is set as the sender matters.
    // Recalculated is bound to this id, yet the flag keeps the message from the object that sent
    // it.
    ownMessage->SetSender(static_cast<MOXMessageSender*>(document.Get()));
    EXPECT_EQ(document->HandleMessage(ownMessage.Get()), 0u);
}

TEST_F(EventTables, MessagesFromASourceMustBeMessages)
{
    MessageSource source;
    host_tests::PlainObject notAMessage;
    const ComPtr<FakeMessage> message = FakeMessage::Make(0x01230021, 0);
    source.held[1] = &notAMessage;
    source.held[2] = static_cast<IMessage*>(message.Get());

    // Id 3 is not held and id 1 is held but is no message, and both give S_FALSE. The counts show
    // that references taken on the way were given back: 0 for the plain object, 1 for the message,
    // which is the test's own.
    EXPECT_EQ(document->DispatchMessageFrom(&source, 3), S_FALSE);
    EXPECT_EQ(document->DispatchMessageFrom(&source, 1), S_FALSE);
    EXPECT_EQ(notAMessage.references, 0);
    EXPECT_EQ(document->DispatchMessageFrom(&source, 2), S_OK);
    EXPECT_EQ(message->references, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"Recalculated"}));
}

// A table whose getters count their calls.
int lazyIdCalls = 0;

template <ULONG Value>
ULONG* LazyId(ULONG* scratch)
{
    ++lazyIdCalls;
    *scratch = Value;
    return scratch;
}

class Lazy : public MOX::MOXEventTableOwner<Lazy, host_tests::CountedEventHandler> {
public:
    static MOX::MOXEventTable& GetEventTable()
    {
        static MOX::MOXEventTable table{
            MOX::OnCommand(LazyId<800>, &Lazy::Command),
            MOX::OnObserverEvent(LazyId<801>, &Lazy::Command),
        };
        return table;
    }
    void Command() {}
};

// Constructing the object resolves nothing. The first command resolves the whole table, so both
// getters run and the count goes from 0 to 2; neither attaching nor the next command adds to it.
// 801 belongs to an observer entry, hence S_FALSE for the command.
TEST_F(EventTables, IdsAreResolvedOnceOnFirstUse)
{
    const ComPtr<Lazy> lazy(new Lazy);
    EXPECT_EQ(lazyIdCalls, 0);
    EXPECT_EQ(lazy->FireCommand(800), S_OK);
    EXPECT_EQ(lazyIdCalls, 2);
    host_tests::TestSubject subject;
    subject.Attach(lazy.Get());
    EXPECT_EQ(lazy->FireCommand(801), S_FALSE);
    EXPECT_EQ(lazyIdCalls, 2);
}

class HeaderOnly : public MOX::MOXEventTableOwner<HeaderOnly, host_tests::CountedEventHandler> {
public:
    static MOX::MOXEventTable& GetEventTable()
    {
        static MOX::MOXEventTable table{};
        return table;
    }
};

// Needs a fresh process, since the fixture of other tests may already have installed the framework
// in this one. With no entries there is no id to resolve, so the calls must come back unhandled.
TEST(EventTablesAtLoad, AHeaderOnlyTableAnswersNothingAndFetchesNothing)
{
    host_tests::ExpectInFreshProcess([] {
        VSK::SetBootLogSink([](std::string_view) {});
        const ComPtr<HeaderOnly> handler(new HeaderOnly);
        Enabler enabler;
        const ComPtr<FakeMessage> message = FakeMessage::Make(0x01230021, 0);
        EXPECT_EQ(handler->FireCommand(100), S_FALSE);
        EXPECT_EQ(handler->QueryCommandEnable(100, &enabler), S_FALSE);
        EXPECT_EQ(handler->FireEvent(400, 6, 0, 0), S_FALSE);
        EXPECT_EQ(handler->HandleMessage(message.Get()), 0u);
        // No host object was asked for: the framework library was never looked for.
        EXPECT_EQ(GetModuleHandleW(L"Mox.dll"), nullptr);
    });
}

class ByMessageId : public MOX::MOXEventTableOwner<ByMessageId, host_tests::CountedEventHandler> {
public:
    static MOX::MOXEventTable& GetEventTable()
    {
        static MOX::MOXEventTable table{
            MOX::OnCommand(MsgIdClass<&TavrinDocumentGUID, 22>::GetMsgId, &ByMessageId::Command),
        };
        return table;
    }
    void Command() {}
};

// Without a registry the id is the bare 22. Once the framework is installed the GUID has class id
// 0x0123, and 22 is 0x16, so the entry becomes 0x01230016 and 22 stops matching. An id found
// without the registry must therefore not be kept for good.
TEST(EventTablesAtLoad, IdsResolvedWithoutARegistryAreResolvedAgain)
{
    host_tests::ExpectInFreshProcess([] {
        setenv("HOST_TESTS_FRAMEWORK_FAILS", "1", 1);
        VSK::SetBootLogSink([](std::string_view) {});
        const ComPtr<ByMessageId> handler(new ByMessageId);
        EXPECT_EQ(handler->FireCommand(22), S_OK);
        fake::InstallFramework();
        EXPECT_EQ(handler->FireCommand(0x01230016), S_OK);
        EXPECT_EQ(handler->FireCommand(22), S_FALSE);
    });
}

}  // namespace

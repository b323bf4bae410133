/*
 * Exercises messages from their creation to their delivery, and the factory that keeps the macro
 * commands. The fixture gets the creator by key from the class registry and the dispatcher as a
 * service, and its create helper makes messages addressed to no view type. RecordingHandler stands
 * at the receiving end, notes the ids it is offered and can drop its own last reference during a
 * call. The final test registers real commands and checks that their messages keep their own
 * records. The factory holds objects across tests, so counts are taken relative to an earlier one.
 */
#include "framework_fixture.h"

#include "host/framework_interfaces.h"
#include "host/linked_class_object.h"
#include "host/macro_command_interfaces.h"
#include "host/message_interfaces.h"
#include "kymora/framework/message_class_list.h"

#include <cstring>
#include <string>
#include <vector>

namespace kymora::framework::testing {
namespace {

// A handler tree node that records what it is offered.
class RecordingHandler final : public Counted<IMessageHandler> {
public:
    explicit RecordingHandler(ULONG answer)
        : Counted<IMessageHandler>(IID_IMessageHandler), answer_(answer)
    {
    }
    // Writes through a pointer to a variable of the test, since the handler itself can no longer
    // be asked once it is gone.
    ~RecordingHandler() override
    {
        if (destroyed != nullptr) *destroyed = true;
    }

    ULONG HandleMessage(IMessage* message) override
    {
        ULONG id = 0;
        message->GetId(&id);
        seen.push_back(id);
        // The flag is cleared first so that this happens once. Both pointers are copied to locals
        // because the members may not be read after a Release that destroys the handler. The
        // return below still reads answer_, which relies on the caller holding a reference of its
        // own.
        if (release_itself) {
            release_itself = false;
            bool* const during = destroyed_during;
            bool* const gone = destroyed;
            Release();
            *during = *gone;
        }
        return answer_;
    }
    HRESULT AddHandler(IMessageHandler*) override { return E_NOTIMPL; }
    HRESULT RemoveHandler(IMessageHandler*) override { return E_NOTIMPL; }
    HRESULT SetParent(IMessageHandler*) override { return E_NOTIMPL; }
    HRESULT GetTarget(IMessageHandler** target) override
    {
        *target = nullptr;
        return E_NOTIMPL;
    }
    bool AcceptsMessage(IMessage*) override { return true; }

    std::vector<ULONG> seen;
    bool release_itself = false;
    bool* destroyed = nullptr;
    bool* destroyed_during = nullptr;

private:
    const ULONG answer_;
};

// The tests compare only its address, never its fields.
struct Payload {
    ULONG kind;
    ULONG view_type;
};

class Messages : public Framework {
protected:
    Messages()
    {
        // The creator is no service of the class object, so it is fetched from the registry under
        // its key. Both pointers are kept without a release, as these objects live for the
        // process.
        auto* registry = service<IMOXClassObjectRegistry>(IID_IMOXClassObjectRegistry);
        registry->GetClassObject(MessageCreatorKey, IID_IMessageCreator,
                                 reinterpret_cast<void**>(&creator));
        dispatcher = service<IMessageDispatcher>(IID_IMessageDispatcher);
    }

    ComPtr<IMessage> create(ULONG id, ULONG flags, IUnknown* object, const void* data)
    {
        ComPtr<IMessage> message;
        // With p2 at 0 the p1 of 7 has no effect, so these messages carry no view type.
        EXPECT_EQ(creator->Create(id, flags, 7, 0, object, data, message.ReleaseAndGetAddressOf()),
                  S_OK);
        return message;
    }

    IMessageCreator* creator = nullptr;
    IMessageDispatcher* dispatcher = nullptr;
};

TEST_F(Messages, CarryTheirIdFlagsPayloadAndObjectAndKnowTheirSender)
{
    const Payload payload{4, 0x00120002};
    auto* carried = new Counted<IUnknown>(IID_IUnknown);
    {
        // The inner block ends the message before the object is counted again: 2 references while
        // the message lives, 1 after it.
        const ComPtr<IMessage> message = create(0x80010000, 0x100021, carried, &payload);
        EXPECT_EQ(carried->references, 2u);

        ULONG id = 0, flags = 0;
        const void* data = nullptr;
        EXPECT_EQ(message->GetId(&id), S_OK);
        EXPECT_EQ(message->GetFlags(&flags), S_OK);
        EXPECT_EQ(message->GetData(&data), S_OK);
        EXPECT_EQ(id, 0x80010000u);
        EXPECT_EQ(flags, 0x100021u);
        // The message has the caller's own pointer, not a copy, because the factory holds no
        // command of this id. The payload must therefore stay alive as long as the message is
        // read.
        EXPECT_EQ(data, &payload);

        // Both have the value 0, so telling them apart shows that a sender is known by its address
        // and not by what is stored there.
        const int sender = 0, other = 0;
        WORD answer = 7;
        EXPECT_EQ(message->IsSentBy(&sender, &answer), S_OK);
        EXPECT_EQ(answer, 0);  // no sender recorded
        message->SetSender(&sender);
        message->IsSentBy(&sender, &answer);
        EXPECT_EQ(answer, 1);
        message->IsSentBy(&other, &answer);
        EXPECT_EQ(answer, 0);
        // Null takes the recorded sender back, so the address that matched before no longer does.
        message->SetSender(nullptr);
        message->IsSentBy(&sender, &answer);
        EXPECT_EQ(answer, 0);

        void* same = nullptr;
        EXPECT_EQ(message->QueryInterface(IID_IMessage, &same), S_OK);
        EXPECT_EQ(same, message.Get());
        // Gives back the reference QueryInterface added; the ComPtr still has its own.
        message->Release();
    }
    EXPECT_EQ(carried->references, 1u);
    carried->Release();

    EXPECT_EQ(creator->Create(1, 0, 0, 0, nullptr, nullptr, nullptr), E_POINTER);
}

TEST_F(Messages, AreDeliveredToTheirTargetWhichAnswersWhetherItHandledThem)
{
    auto* taker = new RecordingHandler(1);
    auto* passer = new RecordingHandler(0);
    const ComPtr<IMessage> message = create(0x00050015, 0, nullptr, nullptr);

    // One message can be delivered more than once, and the result follows the target alone: its
    // answer of 1 becomes S_OK and 0 becomes S_FALSE.
    EXPECT_EQ(dispatcher->Deliver(message.Get(), taker), S_OK);
    EXPECT_EQ(dispatcher->Deliver(message.Get(), passer), S_FALSE);
    EXPECT_EQ(taker->seen, std::vector<ULONG>{0x00050015});
    EXPECT_EQ(passer->seen, std::vector<ULONG>{0x00050015});
    // A disconnected sender addresses nobody.
    EXPECT_EQ(dispatcher->Deliver(message.Get(), nullptr), E_POINTER);
    EXPECT_EQ(dispatcher->Deliver(nullptr, taker), E_POINTER);
    EXPECT_EQ(taker->references, 1u);
    taker->Release();
    passer->Release();
}

TEST_F(Messages, ATargetThatDropsItsLastReferenceWhileHandlingLivesUntilTheDeliveryEnds)
{
    bool destroyed = false, destroyedDuring = false;
    // Has a single reference, which it gives up inside HandleMessage. The dispatcher's own
    // reference makes the count go from 1 to 2, back to 1 during the call and to 0 when the
    // delivery ends, so the handler must not be touched after Deliver.
    auto* handler = new RecordingHandler(1);
    handler->destroyed = &destroyed;
    handler->destroyed_during = &destroyedDuring;
    handler->release_itself = true;
    const ComPtr<IMessage> message = create(0x00050016, 0, nullptr, nullptr);

    EXPECT_EQ(dispatcher->Deliver(message.Get(), handler), S_OK);
    EXPECT_FALSE(destroyedDuring);
    EXPECT_TRUE(destroyed);
}

TEST_F(Messages, TheFactoryKeepsEachMessageClassObjectRegisteredWithIt)
{
    auto* factory = service<IMessageFactory>(IID_IMessageFactory);
    auto* command = new Counted<IUnknown>(IID_IUnknown);
    // An object that answers nothing but IUnknown is kept as well. The factory's reference
    // outlives the test's, so the object still counts in the list for later tests.
    EXPECT_EQ(factory->RegisterClassObject(0, command), S_OK);
    EXPECT_EQ(command->references, 2u);
    command->Release();
    EXPECT_EQ(factory->RegisterClassObject(0, nullptr), E_POINTER);
}

TEST_F(Messages, AMessageAddressedToAViewTypeSaysSo)
{
    const Payload payload{4, 0};
    ComPtr<IMessage> addressed;
    ASSERT_EQ(creator->Create(0x00050017, 0x1, 0x00120004, 1, nullptr, &payload,
                              addressed.ReleaseAndGetAddressOf()),
              S_OK);
    ULONG flags = 0;
    addressed->GetFlags(&flags);
    EXPECT_EQ(flags, 0x1u | MessageFlagViewType);
    ComPtr<IMessageViewType> target;
    ASSERT_EQ(addressed->QueryInterface(IID_IMessageViewType,
                                        reinterpret_cast<void**>(target.ReleaseAndGetAddressOf())),
              S_OK);
    MessageViewTypeRecord record{};
    EXPECT_EQ(target->GetViewType(&record), S_OK);
    EXPECT_EQ(record.viewTypeId, 0x00120004u);

    // Same id and flags but p2 at 0: the added flag and the second interface come from the
    // addressing alone.
    const ComPtr<IMessage> plain = create(0x00050017, 0x1, nullptr, &payload);
    plain->GetFlags(&flags);
    EXPECT_EQ(flags, 0x1u);
    void* none = nullptr;
    EXPECT_EQ(plain->QueryInterface(IID_IMessageViewType, &none), E_NOINTERFACE);
}

// Finds a command linked into the program by its exact name, case included, or gives null. GetName
// hands over a string for each node, which is freed before the return, and a node that gives no
// name simply does not match.
IMsgIdMessageClassObject* command_named(const std::wstring& name)
{
    for (VSK::LinkedClassObject* node = VSK::LinkedClassObject::Head(); node != nullptr;
         node = node->Next()) {
        BSTR found = nullptr;
        node->GetClassObjectInterface()->GetName(&found);
        const bool same = found != nullptr && name == found;
        SysFreeString(found);
        if (same) return node->GetClassObjectInterface();
    }
    return nullptr;
}

// A command's message outlives the record its command made it from: the host keeps a copy,
// and a reference of its own on a string value.
TEST_F(Messages, TheMessageOfACommandTheFactoryHoldsKeepsItsOwnCopyOfTheRecord)
{
    auto* factory = service<IMessageFactory>(IID_IMessageFactory);
    ComPtr<IMessageClassList> list;
    ASSERT_EQ(factory->QueryInterface(IID_IMessageClassList,
                                      reinterpret_cast<void**>(list.ReleaseAndGetAddressOf())),
              S_OK);
    // Earlier tests may have left objects in the factory, so the checks below count from here.
    ULONG before = 0;
    list->GetCount(&before);
    IMsgIdMessageClassObject* regression = command_named(L"SetESPVRegressionType");
    IMsgIdMessageClassObject* select = command_named(L"SelectATavrin");
    ASSERT_TRUE(regression != nullptr && select != nullptr);
    ASSERT_EQ(factory->RegisterClassObject(0, regression), S_OK);
    ASSERT_EQ(factory->RegisterClassObject(0, select), S_OK);
    ULONG count = 0;
    EXPECT_EQ(list->GetCount(&count), S_OK);
    EXPECT_EQ(count, before + 2);
    IUnknown* held = nullptr;
    // Objects are listed in the order of registration: with 1 held before, the two commands get
    // the indexes 1 and 2, and the count of 3 is the first index that is out of range.
    EXPECT_EQ(list->GetClassObject(before + 1, IID_IMsgIdMessageClassObject,
                                   reinterpret_cast<void**>(&held)),
              S_OK);
    EXPECT_EQ(held, select);
    held->Release();
    EXPECT_EQ(list->GetClassObject(count, IID_IUnknown, reinterpret_cast<void**>(&held)),
              E_INVALIDARG);
    EXPECT_EQ(held, nullptr);

    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(L"Linear, or not");
    DISPPARAMS arguments{&text, nullptr, 1, 0};
    ComPtr<IMessage> first;
    ASSERT_EQ(regression->CreateMessage(&arguments, first.ReleaseAndGetAddressOf()), S_OK);
    // Releases the caller's string before the message is read, so the text found below must be
    // kept alive by the message.
    VariantClear(&text);
    // A second call makes its record where the first one's stood.
    VARIANT index;
    VariantInit(&index);
    index.vt = VT_I4;
    index.lVal = -1;
    // Only the argument array changes; the structure still says one positional argument and no
    // named ones.
    arguments.rgvarg = &index;
    ComPtr<IMessage> second;
    ASSERT_EQ(select->CreateMessage(&arguments, second.ReleaseAndGetAddressOf()), S_OK);

    // The first message is read only after the second was made. Had it pointed at the command's
    // record instead of a copy, the second call's values would show up here.
    const void* data = nullptr;
    first->GetData(&data);
    ULONG descriptor = 0;
    IVSKString* value = nullptr;
    std::memcpy(&descriptor, data, sizeof descriptor);
    // The pointer follows a 4-byte descriptor directly, at an offset where an 8-byte pointer is
    // not aligned, so it is copied out bytewise instead of being read in place.
    std::memcpy(&value, static_cast<const char*>(data) + 4, sizeof value);
    EXPECT_EQ(descriptor, 7u);
    EXPECT_STREQ(value->GetText(), L"Linear, or not");
    second->GetData(&data);
    ULONG words[2] = {};
    std::memcpy(words, data, sizeof words);
    EXPECT_EQ(words[0], 2u);
    // The index of -1 is stored as a 32-bit word and reads back unsigned as 0xFFFFFFFF.
    EXPECT_EQ(words[1], 0xFFFFFFFFu);
}

}  // namespace
}  // namespace kymora::framework::testing

/*
 * Checks what becomes of objects offered for registration without a reference: accepted ones are
 * kept until their load is released, refused ones are destroyed at once, and the journal records
 * both. Loose provides such objects and writes its message id to a shared list when it dies, so
 * the tests read lifetimes as a sequence of ids. Load brackets registrations between begin_module
 * and end_module, and its number later selects the entries to read or release. Further tests cover
 * registering the host's objects a second time and passing a created message to the result
 * service.
 */
#include "module_fixture.h"

#include "foundation/wide_string.h"
#include "host/data_document_interfaces.h"
#include "host/framework_interfaces.h"
#include "host/macro_command_interfaces.h"
#include "host/message_class_guids.h"
#include "host/message_interfaces.h"
#include "host/unit_test_interface.h"
#include "kymora/calc/calc_interfaces.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/hostobjects/host_objects_registration.h"
#include "kymora/hostobjects/services.h"
#include "kymora/hostobjects/unit_test_registry.h"
#include "platform/com/class_objects.h"
#include "platform/com/com_ptr.h"

#include <string>
#include <vector>

namespace kymora::hostobjects::testing {
namespace {

// A host string for one call; the caller's reference goes with it.
ComPtr<IVSKString> journal_text(const wchar_t* value)
{
    ComPtr<IVSKString> result;
    // Attach takes over the reference without adding one. Used as a temporary, the result lasts
    // until the end of the full expression, which covers the call it is an argument of.
    result.Attach(VSK::String(value).GetInterface());
    return result;
}

// Its class id forms the high half of the message ids in the tests that register loose objects.
constexpr GUID ClassGuid = {0x3F1E2D3C, 0x4B5A, 0x4968,
                            {0x87, 0x76, 0x65, 0x54, 0x43, 0x32, 0x21, 0x10}};

// An object handed over as the module hands its objects: without a reference. It notes its
// destruction in `destroyed`.
template <class Interface, const IID& Iid>
class Loose : public Interface {
public:
    // The list is held by reference, so it must be declared before anything that may keep the
    // object and must outlive it.
    Loose(ULONG messageId, std::vector<ULONG>& destroyed)
        : message_id_(messageId), destroyed_(destroyed)
    {
    }
    // Virtual because Release deletes through this base while the object is of a derived class.
    virtual ~Loose() { destroyed_.push_back(message_id_); }

    // Answers to two interfaces only; any other request gets null and leaves the count alone.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid != IID_IUnknown && iid != Iid) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<Interface*>(this);
        // On a fresh object this raises the count from 0 to 1, so a receiver that queries and then
        // releases without keeping a reference destroys it.
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references_; }
    // The remaining count is held in a local because the members are gone after the delete. A
    // Release must follow an AddRef: from 0 the unsigned count would wrap around and the object
    // would not be deleted.
    ULONG Release() override
    {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    const ULONG message_id_;

private:
    // Starts at 0, not the usual 1: the first reference belongs to the receiver that decides to
    // keep the object.
    ULONG references_ = 0;
    std::vector<ULONG>& destroyed_;
};

// A class object.
class LooseClassObject final : public Loose<IMOXClassObject, IID_IMOXClassObject> {
public:
    using Loose::Loose;

    // The registry files the object under this id, and a second object with the same id is
    // refused.
    HRESULT GetMessageId(ULONG* id) override
    {
        *id = message_id_;
        return S_OK;
    }
    HRESULT GetKindGuid(const GUID** kind) override
    {
        *kind = nullptr;
        return S_OK;
    }
    // The caller owns the string; this name is what the journal entry shows.
    HRESULT GetNameBstr(BSTR* name) override
    {
        *name = SysAllocString(L"Loose");
        return S_OK;
    }
    // S_FALSE is a success code, so a caller has to compare with S_OK to read the no.
    HRESULT IsKind(const GUID*) override { return S_FALSE; }
};

// A macro command.
class LooseCommand final : public Loose<IMsgIdMessageClassObject, IID_IMsgIdMessageClassObject> {
public:
    using Loose::Loose;

    HRESULT GetMsgId(ULONG* id) override
    {
        *id = message_id_;
        return S_OK;
    }
    HRESULT GetName(BSTR* name) override
    {
        *name = SysAllocString(L"LooseCommand");
        return S_OK;
    }
    // The remaining methods refuse without writing their results. Registration succeeds all the
    // same, so it needs no more than the id and the name.
    HRESULT GetCategory(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetDescription(IVSKString**) override { return E_NOTIMPL; }
    HRESULT GetAttributeA(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT GetAttributeB(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT CreateMessage(DISPPARAMS*, IMessage**) override { return E_NOTIMPL; }
    HRESULT GetMessageText(ULONG, IMessage*, IMsgTextWriter*, ULONG) override { return E_NOTIMPL; }
    HRESULT GetDefaultText(ULONG, IMsgTextWriter*, ULONG) override { return E_NOTIMPL; }
    HRESULT GetHelpText(ULONG, IMsgHelpSink*, ULONG) override { return E_NOTIMPL; }
};

// The iid must be the one of Interface, because the untyped pointer is cast straight to it.
template <class Interface>
Interface* framework_service(REFIID iid)
{
    void* service = nullptr;
    EXPECT_EQ(CoGetClassObject(CLSID_MOXFrameWork, 0x17, nullptr, iid, &service), S_OK);
    return static_cast<Interface*>(service);
}

// Registrations journalled as one load's, as a module's are.
class Load {
public:
    // Opens the load and keeps its number. The destructor closes it, also when a failed ASSERT
    // leaves the test early.
    Load() : number(registration_journal().begin_module(L"test load")) {}
    ~Load() { registration_journal().end_module(); }
    // A copy would close the same load a second time.
    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;

    // Stays valid as a key to the journal after the load is closed; copy it out if it is needed
    // beyond this object.
    const std::size_t number;
};

using Registrations = HostProcess;

TEST_F(Registrations, AreKeptUnderTheirMessageIdsUntilTheLoadIsReleasedLastFirst)
{
    auto* registry = framework_service<IMOXClassObjectRegistry>(IID_IMOXClassObjectRegistry);
    auto* messages = framework_service<IMessageFactory>(IID_IMessageFactory);
    const ULONG classId = calc::CalcRegistry::instance().class_id(ClassGuid);
    std::vector<ULONG> destroyed;
    std::size_t load = 0;
    {
        // Closed at the end of this block, so the entries are read and released after the load has
        // ended.
        const Load loading;
        load = loading.number;
        // Two classes under one GUID, told apart by their indices, and a macro command.
        EXPECT_EQ(registry->RegisterClassObject(new LooseClassObject(classId << 16 | 2, destroyed)),
                  S_OK);
        EXPECT_EQ(registry->RegisterClassObject(new LooseClassObject(classId << 16 | 3, destroyed)),
                  S_OK);
        auto* command = new LooseCommand(classId << 16 | 4, destroyed);
        EXPECT_EQ(messages->RegisterClassObject(0, command), S_OK);
        // The id is taken: refused and destroyed at once.
        EXPECT_EQ(registry->RegisterClassObject(new LooseClassObject(classId << 16 | 2, destroyed)),
                  E_FAIL);
        EXPECT_EQ(destroyed, std::vector<ULONG>{classId << 16 | 2});
        // Emptied so that the later comparison sees only what the release destroys.
        destroyed.clear();
    }
    IUnknown* found = nullptr;
    ASSERT_EQ(registry->GetClassObject(classId << 16 | 3, IID_IMOXClassObject,
                                       reinterpret_cast<void**>(&found)),
              S_OK);
    // Gives back the lookup's reference. Otherwise object 3 would survive the release of the load
    // and be absent from the list of destroyed ones.
    found->Release();

    const auto entries = registration_journal().entries_of(load);
    // Three accepted registrations and the refused one, in the order of the calls, so the refusal
    // is the last entry.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].receiver, Receiver::class_registry);
    EXPECT_EQ(entries[0].name, L"Loose");
    EXPECT_EQ(entries[0].id, classId << 16 | 2);
    EXPECT_EQ(entries[2].receiver, Receiver::message_factory);
    EXPECT_EQ(entries[2].kind, RegistrationKind::macro_command);
    EXPECT_EQ(entries[2].name, L"LooseCommand");
    EXPECT_EQ(entries[2].id, classId << 16 | 4);
    EXPECT_EQ(entries[3].answer, E_FAIL);
    for (const RegistrationEntry& entry : entries) EXPECT_EQ(entry.module, L"test load");

    // Registered as 2, 3, 4 and let go as 4, 3, 2. Each object dies on the spot because the host's
    // reference is the last one.
    registration_journal().release_module(load);
    EXPECT_EQ(destroyed,
              (std::vector<ULONG>{classId << 16 | 4, classId << 16 | 3, classId << 16 | 2}));
    EXPECT_EQ(registry->GetClassObject(classId << 16 | 3, IID_IUnknown,
                                       reinterpret_cast<void**>(&found)),
              REGDB_E_CLASSNOTREG);
    // A second release of the same load must find nothing left to let go, while its entries stay
    // readable.
    registration_journal().release_module(load);
    EXPECT_EQ(destroyed.size(), 3u) << "released once";
    EXPECT_EQ(registration_journal().entries_of(load).size(), 4u) << "the journal keeps them";
}

TEST_F(Registrations, ARefusingHostAnswersEFailAndDestroysWhatItWasGivenWithoutAReference)
{
    auto* registry = framework_service<IMOXClassObjectRegistry>(IID_IMOXClassObjectRegistry);
    auto* messages = framework_service<IMessageFactory>(IID_IMessageFactory);
    const ULONG classId = calc::CalcRegistry::instance().class_id(ClassGuid);
    std::vector<ULONG> destroyed;
    // Open for the whole test, so refusals inside and after the inner block are journalled under
    // one number.
    const Load loading;
    {
        // Refusal lasts as long as this object; the registration after the block meets a host that
        // accepts again.
        const RefusingHost refusing;
        EXPECT_EQ(registry->RegisterClassObject(new LooseClassObject(classId << 16 | 9, destroyed)),
                  E_FAIL);
        auto* command = new LooseClassObject(classId << 16 | 10, destroyed);
        EXPECT_EQ(messages->RegisterClassObject(0, command), E_FAIL);
        EXPECT_EQ(unit_test_registry().AddTest(new LooseClassObject(classId << 16 | 11, destroyed)),
                  E_FAIL);
    }
    // One object from each of the three receivers, destroyed in the order they were offered.
    EXPECT_EQ(destroyed,
              (std::vector<ULONG>{classId << 16 | 9, classId << 16 | 10, classId << 16 | 11}));
    // Not a self-test: refused even by a host that takes registrations.
    EXPECT_EQ(unit_test_registry().AddTest(new LooseClassObject(classId << 16 | 12, destroyed)),
              E_NOINTERFACE);
    EXPECT_EQ(destroyed.size(), 4u);
    const auto entries = registration_journal().entries_of(loading.number);
    // Every one of the four offers was turned down, and each still has its entry.
    ASSERT_EQ(entries.size(), 4u);
    // Self-tests are numbered within their load and not by message id: the objects with indices 11
    // and 12 appear as 1 and 2.
    EXPECT_EQ(entries[2].id, 1u) << "the first self-test of the load";
    EXPECT_EQ(entries[3].id, 2u);
    EXPECT_EQ(entries[3].answer, E_NOINTERFACE);
    EXPECT_TRUE(unit_test_registry().tests().empty());
    // Null is told apart from a refusal by its own answer.
    EXPECT_EQ(registry->RegisterClassObject(nullptr), E_POINTER);
    EXPECT_EQ(unit_test_registry().AddTest(nullptr), E_POINTER);
}

TEST_F(Registrations, HostObjectsRegisteredAlreadyStayWithTheirFirstRegistration)
{
    {
        // As a command does inside kymora, which registered them at start.
        const HostObjectsRegistration again;
    }
    // Runs after the second registration has ended, so finding both classes shows that its end did
    // not take the first one's objects away.
    for (const CLSID* clsid : {&CLSID_MOXApplication, &CLSID_UnitTestRegistry}) {
        void* object = nullptr;
        EXPECT_EQ(CoGetClassObject(*clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IUnknown, &object),
                  S_OK);
        if (object != nullptr) static_cast<IUnknown*>(object)->Release();
    }
}

TEST_F(Registrations, TheRegistryMakesTwoValueMessagesThatTheResultServiceTakes)
{
    auto* registry = framework_service<IMOXClassObjectRegistry>(IID_IMOXClassObjectRegistry);
    IUnknown* message = nullptr;
    ASSERT_EQ(registry->CreateMessage(0, 0x00170001, IID_IHostMessage,
                                      reinterpret_cast<void**>(&message)),
              S_OK);
    IValuePairMessage* pair = nullptr;
    ASSERT_EQ(message->QueryInterface(IID_IValuePairMessage, reinterpret_cast<void**>(&pair)),
              S_OK);
    // Both strings are temporaries that are gone after this statement, so the message has to keep
    // what it needs of them for the check on the posted content.
    EXPECT_EQ(pair->SetStrings(journal_text(L"equation").Get(),
                               journal_text(L"y = 2x").Get()),
              S_OK);
    // Drops only this interface's reference; the one in message keeps the object alive for
    // posting.
    pair->Release();

    // Index 0, so the key is just the class id shifted into the high half.
    const ULONG key = ULONG{calc::CalcRegistry::instance().class_id(HostMsgGUID_C3397303)} << 16;
    IResultService* results = nullptr;
    ASSERT_EQ(registry->GetClassObject(key, IID_IResultService, reinterpret_cast<void**>(&results)),
              S_OK);
    IUnknown* result = nullptr;
    ASSERT_EQ(results->Post(nullptr, message, 0, &result), S_OK);
    result->Release();
    results->Release();
    message->Release();
    // Copied out after the message and the result have been released, so the texts must come from
    // the service's own record.
    const ValuePairContent posted = result_service().posted().back();
    EXPECT_EQ(posted.message_id, 0x00170001u);
    EXPECT_EQ(posted.first_text, L"equation");
    EXPECT_EQ(posted.second_text, L"y = 2x");

    // Starts as a non-null marker, so that the null below proves the failed call cleared it.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(registry->CreateMessage(0, 1, IID_IMessage, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
}

}  // namespace
}  // namespace kymora::hostobjects::testing

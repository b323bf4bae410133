/*
 * Exercises the framework through its COM class object: identity and lifetime of the services,
 * class ids for GUIDs, registration of class objects and lookup by key. The tests also reach the
 * engine through CalcRegistry::instance() and compare it with what the interfaces answer, which
 * shows that both sides share one registry. What one test registers can outlast it, so class ids
 * are compared with each other or with the engine's, never with a fixed number.
 */
#include "framework_fixture.h"

#include "host/data_document_interfaces.h"
#include "host/document_interfaces.h"
#include "host/framework_interfaces.h"
#include "host/vazor_interfaces.h"
#include "host/view_interfaces.h"
#include "host/message_class_guids.h"
#include "host/message_interfaces.h"
#include "host/observer_interfaces.h"
#include "kymora/calc/calc_interfaces.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/hostobjects/event_types.h"
#include "kymora/vazor/vazor_comment.h"
#include "platform/win32/module.h"

namespace kymora::framework::testing {
namespace {

// A class object that names its class by a message id, as the module's class objects do.
class NamedClassObject final : public Counted<IMOXClassObject> {
public:
    // The object starts with one reference, owned by the test that creates it, so any count above
    // one is held by somebody else.
    explicit NamedClassObject(ULONG messageId)
        : Counted<IMOXClassObject>(IID_IMOXClassObject), message_id_(messageId)
    {
    }
    HRESULT GetMessageId(ULONG* id) override
    {
        *id = message_id_;
        return S_OK;
    }
    // Kind and name stay unanswered: a registration has to succeed on the message id alone.
    HRESULT GetKindGuid(const GUID** kind) override
    {
        *kind = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetNameBstr(BSTR*) override { return E_NOTIMPL; }
    HRESULT IsKind(const GUID*) override { return S_FALSE; }

private:
    const ULONG message_id_;
};

// The three GUIDs differ only in their last byte, so a lookup that compared less than the whole
// GUID would mix them up.
constexpr GUID FirstGuid = {0x6A0C5E10, 0x1C2B, 0x4E55, {0x9A, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x01}};
constexpr GUID SecondGuid = {0x6A0C5E10, 0x1C2B, 0x4E55, {0x9A, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x02}};
constexpr GUID ClassGuid = {0x6A0C5E10, 0x1C2B, 0x4E55, {0x9A, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x03}};

using ClassRegistry = Framework;

TEST_F(ClassRegistry, TheClassObjectHandsOutEachServiceAndLivesForTheProcess)
{
    const IID* services[] = {&IID_IMOXClassObjectRegistry, &IID_IMOXEventManager,
                             &IID_IMsgIdRegistry, &IID_IMessageFactory, &IID_IMessageDispatcher};
    for (const IID* iid : services) {
        auto* first = service<IUnknown>(*iid);
        ASSERT_NE(first, nullptr);
        // Two requests give the same pointer, and Release still answers 1: the services do not
        // count references, which is why the tests seldom release them.
        EXPECT_EQ(service<IUnknown>(*iid), first);
        EXPECT_EQ(first->Release(), 1u);
    }
    // Starts as a non-null value to show that a failed request clears the pointer instead of
    // leaving it as it was.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoGetClassObject(CLSID_MOXFrameWork, 0x17, nullptr, IID_IMessage, &object),
              E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);

    // COM itself would turn down a class that nobody registered, so the library's own refusal can
    // only be seen by calling its exported entry directly.
    const auto getClassObject = reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(
        GetProcAddress(library(), "DllGetClassObject"));
    ASSERT_NE(getClassObject, nullptr);
    EXPECT_EQ(getClassObject(ClassGuid, IID_IUnknown, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    // Nothing but the entry leaves the library.
    EXPECT_EQ(GetProcAddress(library(), "_ZN6kymora9framework22framework_class_objectEv"), nullptr);
}

TEST_F(ClassRegistry, ServicesOutliveTheRegistrationAndTheReleaseOfTheLibrary)
{
    // Both pointers are fetched before the teardown and used after it, so the later calls work
    // only if neither the objects nor their code go away with the registration.
    auto* ids = service<IMsgIdRegistry>(IID_IMsgIdRegistry);
    auto* registry = service<IMOXClassObjectRegistry>(IID_IMOXClassObjectRegistry);
    TearDownTestSuite();  // revoked, and the last FreeLibrary
    void* object = nullptr;
    EXPECT_EQ(CoGetClassObject(CLSID_MOXFrameWork, 0x17, nullptr, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);

    WORD classId = 0;
    EXPECT_EQ(ids->RegisterGuid(&FirstGuid, &classId), S_OK);
    EXPECT_EQ(classId, calc::CalcRegistry::instance().class_id(FirstGuid));
    EXPECT_EQ(registry->GetClassObject(MessageCreatorKey, IID_IMessageCreator, &object), S_OK);

    // Puts the registration back for the tests that follow and for the suite's own teardown. The
    // equal pointer shows that loading again makes no second service.
    SetUpTestSuite();
    EXPECT_EQ(service<IMsgIdRegistry>(IID_IMsgIdRegistry), ids);
}

TEST_F(ClassRegistry, GivesOneClassIdPerGuidFromTheEnginesRegistryAndLooksItBackUp)
{
    auto* ids = service<IMsgIdRegistry>(IID_IMsgIdRegistry);
    WORD first = 0, second = 0, again = 0;
    ASSERT_EQ(ids->RegisterGuid(&FirstGuid, &first), S_OK);
    ASSERT_EQ(ids->RegisterGuid(&SecondGuid, &second), S_OK);
    ASSERT_EQ(ids->RegisterGuid(&FirstGuid, &again), S_OK);
    EXPECT_NE(first, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(again, first);
    EXPECT_EQ(calc::CalcRegistry::instance().class_id(SecondGuid), second);

    GUID found{};
    EXPECT_EQ(ids->GetClassGuid(second, &found), S_OK);
    EXPECT_EQ(found, SecondGuid);
    // Set to a known GUID first, so that the zero GUID written for an unknown id can be told from
    // an untouched one.
    found = FirstGuid;
    EXPECT_EQ(ids->GetClassGuid(0, &found), S_FALSE);
    EXPECT_EQ(found, GUID{});
    EXPECT_EQ(ids->GetClassGuid(0xFFFF, &found), S_FALSE);
}

TEST_F(ClassRegistry, RegistersAClassObjectUnderTheGuidItsMessageIdNamesAndServesItByKey)
{
    auto* registry = service<IMOXClassObjectRegistry>(IID_IMOXClassObjectRegistry);
    // The class id fills the high word and the index the low one: class id 5 with index 0 gives
    // 0x00050000. It is widened to ULONG before the shift, because a 16-bit value would be
    // promoted to int and an id from 0x8000 up would reach the sign bit.
    const ULONG key = ULONG{calc::CalcRegistry::instance().class_id(ClassGuid)} << 16;
    auto* object = new NamedClassObject(key);

    ASSERT_EQ(registry->RegisterClassObject(object), S_OK);
    EXPECT_EQ(object->references, 2u);  // the registry's
    EXPECT_EQ(calc::CalcRegistry::instance().find_object(ClassGuid).Get(),
              static_cast<IUnknown*>(object));

    IMOXClassObject* served = nullptr;
    ASSERT_EQ(registry->GetClassObject(key, IID_IMOXClassObject, reinterpret_cast<void**>(&served)),
              S_OK);
    EXPECT_EQ(served, object);
    served->Release();
    // The key is known here but the interface is not, so the answer is E_NOINTERFACE and not
    // REGDB_E_CLASSNOTREG.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(registry->GetClassObject(key, IID_IMessage, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);

    // The GUID is taken: a second object is refused and the first one stays.
    auto* rival = new NamedClassObject(key);
    // Registration takes a reference while it looks at the object; the count of 1 afterwards shows
    // that a refusal gives it back.
    EXPECT_EQ(registry->RegisterClassObject(rival), E_FAIL);
    EXPECT_EQ(rival->references, 1u);
    rival->Release();
    // Gives up the test's reference only. The registry still holds the object, so the key stays
    // taken after this test.
    object->Release();
}

TEST_F(ClassRegistry, RefusesClassObjectsThatDoNotNameARegisteredGuid)
{
    auto* registry = service<IMOXClassObjectRegistry>(IID_IMOXClassObjectRegistry);
    // A real class id, so the second case fails only because it is not shifted: class id 5 passed
    // bare is 0x00000005, whose high word is 0.
    const ULONG classId = calc::CalcRegistry::instance().class_id(FirstGuid);
    struct Case {
        ULONG message_id;
        HRESULT expected;
    };
    const Case cases[] = {
        {0, E_INVALIDARG},           // no class id
        {classId, E_INVALIDARG},     // an index without a class
        {0x7FFF0000, E_INVALIDARG},  // a class id never given
    };
    for (const Case& c : cases) {
        auto* object = new NamedClassObject(c.message_id);
        EXPECT_EQ(registry->RegisterClassObject(object), c.expected) << std::hex << c.message_id;
        EXPECT_EQ(object->references, 1u);
        object->Release();
    }
    // Answers IUnknown alone, so there is no interface to read a message id from.
    auto* unnamed = new Counted<IUnknown>(IID_IUnknown);
    EXPECT_EQ(registry->RegisterClassObject(unnamed), E_NOINTERFACE);
    unnamed->Release();
    EXPECT_EQ(registry->RegisterClassObject(nullptr), E_POINTER);
}

TEST_F(ClassRegistry, ServesTheHostsOwnObjectsUnderTheirKeysAndNothingElse)
{
    auto* registry = service<IMOXClassObjectRegistry>(IID_IMOXClassObjectRegistry);
    void* creator = nullptr;
    ASSERT_EQ(registry->GetClassObject(MessageCreatorKey, IID_IMessageCreator, &creator), S_OK);
    EXPECT_NE(creator, nullptr);

    auto& calcRegistry = calc::CalcRegistry::instance();
    // The key is built from the class id of a well-known GUID, which is given at run time, so it
    // has to be computed and cannot be a constant.
    const ULONG factoryKey = ULONG{calcRegistry.class_id(ObjectFactoryKeyGUID)} << 16;
    IUnknown* factory = nullptr;
    ASSERT_EQ(registry->GetClassObject(factoryKey, IID_IMOXObjectFactory,
                                       reinterpret_cast<void**>(&factory)),
              S_OK);
    void* units = nullptr;
    EXPECT_EQ(factory->QueryInterface(IID_IPrefixedUnitFactory, &units), S_OK);
    EXPECT_NE(units, nullptr);

    // The host's services under their keys (kymora/hostobjects tests what they do).
    const std::pair<ULONG, const IID*> services[] = {
        {0x8000000A, &IID_IHostObjectService},
        {0x8000000F, &IID_IMOXClassObjectFactory},
        {0x80000011, &IID_IDocumentPartnerFactory},
        {0x80000012, &IID_IDocClassPartnerFactory},
        {0x80000013, &IID_IMOXHostServices},
        {0x80000014, &IID_IMOXKeyBindingService},
        {ULONG{calcRegistry.class_id(HostMsgGUID_C3397303)} << 16, &IID_IResultService},
        {ULONG{calcRegistry.class_id(HostProgressKeyGUID)} << 16, &IID_IHostProgress},
        {ULONG{calcRegistry.class_id(TestDocumentKeyGUID)} << 16, &IID_IMOXClassObjectFactory},
    };
    for (const auto& [key, iid] : services) {
        IUnknown* service = nullptr;
        // EXPECT rather than ASSERT, so that one absent service does not hide the result for the
        // rest; the null check below then guards the Release.
        EXPECT_EQ(registry->GetClassObject(key, *iid, reinterpret_cast<void**>(&service)), S_OK)
            << std::hex << key;
        EXPECT_NE(service, nullptr);
        if (service != nullptr) service->Release();
    }

    // One key lies in a gap between the host's constant keys. The other has the factory's class id
    // with index 1, for class id 5 that is 0x00050001, and shows that the whole key must match,
    // not just its class.
    const ULONG unknownKeys[] = {0x80000010, factoryKey | 1};
    for (ULONG key : unknownKeys) {
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(registry->GetClassObject(key, IID_IUnknown, &object), REGDB_E_CLASSNOTREG)
            << std::hex << key;
        EXPECT_EQ(object, nullptr);
    }
}

TEST_F(ClassRegistry, AnEventTypesKeyGivesTheColourOfItsMarkers)
{
    auto* registry = service<IMOXClassObjectRegistry>(IID_IMOXClassObjectRegistry);
    constexpr ULONG Diastole = 0x7A120001;
    IEventTypeColour* type = reinterpret_cast<IEventTypeColour*>(1);
    // Captures type by reference, so each call overwrites the pointer that the checks after it
    // read.
    const auto ask = [&] {
        return registry->GetClassObject(Diastole, IID_IEventTypeColour,
                                        reinterpret_cast<void**>(&type));
    };
    // Holds only while nothing else in the process has set this event type, so other tests must
    // use other ids.
    EXPECT_EQ(ask(), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(type, nullptr);

    hostobjects::set_event_type(Diastole, 0x00FF8000, L"End-diastole");
    ASSERT_EQ(ask(), S_OK);
    ULONG colour = 0;
    EXPECT_EQ(type->GetColour(&colour), S_OK);
    EXPECT_EQ(colour, 0x00FF8000u);
    // The pointer obtained before this second call is asked again, so a colour copied when the
    // object was handed out would fail here.
    hostobjects::set_event_type(Diastole, 0x000000FF, L"End-diastole");
    type->GetColour(&colour);
    EXPECT_EQ(colour, 0x000000FFu) << "the object follows its type";
    EXPECT_EQ(hostobjects::event_type_name(Diastole), L"End-diastole");
    type->Release();
    // Id 0 is no event type. The function is called directly and not through a COM interface, so
    // it reports this by an exception instead of an HRESULT.
    EXPECT_THROW(hostobjects::set_event_type(0, 0, L"none"), std::invalid_argument);
}

}  // namespace
}  // namespace kymora::framework::testing

/*
 * Drives a loadable module through the interfaces it shares with the host: a document partner that
 * passes notifications to observers, then document, view and tooltip objects, and last the lookup
 * of view types by name. The tests that load the library register its class objects first, find
 * them in the framework's registry by message id, and unload at the end. References to module
 * objects are confined to inner blocks or released by hand, because a single one left over would
 * keep the library from going away cleanly.
 */
#include "module_fixture.h"

#include "host/document_interfaces.h"
#include "host/framework_interfaces.h"
#include "host/observer_interfaces.h"
#include "host/message_class_guids.h"
#include "host/vazor_interfaces.h"
#include "host/view_interfaces.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/document.h"
#include "kymora/hostobjects/application_object.h"
#include "kymora/hostobjects/host_document.h"
#include "kymora/hostobjects/host_services.h"
#include "kymora/hostobjects/module_library.h"
#include "kymora/hostobjects/partners.h"
#include "kymora/hostobjects/view_site.h"
#include "platform/com/class_objects.h"
#include "platform/com/com_ptr.h"

#include <dlfcn.h>

#include <array>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace kymora::hostobjects::testing {
namespace {

// Packs the GUID's class id into the high 16 bits and the index into the low 16: class id 5 with
// index 4 gives 0x00050004. An index of 65536 or more would spill into the class id. Making the id
// a ULONG before the shift keeps the arithmetic unsigned.
ULONG module_message_id(const GUID& guid, ULONG index)
{
    return ULONG{calc::CalcRegistry::instance().class_id(guid)} << 16 | index;
}

// The lookup's HRESULT is dropped, so a caller learns of a failure only by testing the returned
// pointer, and must do that before using it. The iid has to be the one of Interface, since the
// pointer is written without a type check.
template <class Interface>
ComPtr<Interface> registered(ULONG key, REFIID iid)
{
    void* registry = nullptr;
    EXPECT_EQ(CoGetClassObject(CLSID_MOXFrameWork, 0x17, nullptr, IID_IMOXClassObjectRegistry,
                               &registry),
              S_OK);
    ComPtr<Interface> object;
    static_cast<IMOXClassObjectRegistry*>(registry)->GetClassObject(
        key, iid, reinterpret_cast<void**>(object.ReleaseAndGetAddressOf()));
    // Gives back the reference CoGetClassObject returned; the object found holds its own through
    // the ComPtr.
    static_cast<IUnknown*>(registry)->Release();
    return object;
}

// Turns a failed query into a null pointer; on success the reference that QueryInterface added
// belongs to the result. The object itself must not be null.
template <class Interface>
ComPtr<Interface> query_object(IUnknown* object, REFIID iid)
{
    ComPtr<Interface> result;
    if (FAILED(object->QueryInterface(iid,
                                      reinterpret_cast<void**>(result.ReleaseAndGetAddressOf()))))
        return nullptr;
    return result;
}

// Takes ownership of the string: it is copied before it is freed, and the caller's pointer is
// dangling afterwards. Null gives an empty text, and SysFreeString accepts null as well.
std::wstring take(BSTR text)
{
    std::wstring result = text != nullptr ? std::wstring(text) : std::wstring();
    SysFreeString(text);
    return result;
}

using ModuleObjects = HostProcess;

// An observer that subscribes to one event when attached and counts what it hears.
class CountingObserver final : public IObserver {
public:
    explicit CountingObserver(ULONG wanted) : wanted_(wanted) {}

    // Hands out the pointer without counting. AddRef and Release return constants and nothing is
    // ever deleted, so the observer can live on the test's stack, but it must outlast its
    // attachment to a subject.
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = iid == IID_IUnknown || iid == IID_IObserver ? this : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    // Subscribing from inside the attach callback means a test only has to call Attach; the
    // subscription's result goes back to the subject.
    HRESULT OnAttached(ISubject* subject) override { return subject->Subscribe(this, wanted_, 0); }
    // Reads one ULONG from the payload, so whoever notifies must pass the address of at least that
    // much.
    HRESULT OnEvent(ISubject*, ULONG eventId, ULONG, const void* payload) override
    {
        heard.emplace_back(eventId, *static_cast<const ULONG*>(payload));
        return S_OK;
    }

    // Event id and payload value, in the order of arrival.
    std::vector<std::pair<ULONG, ULONG>> heard;

private:
    const ULONG wanted_;
};

// A module document's notifications reach, through its host partner, the views the host
// attached to it that subscribed to them, until they are detached.
TEST_F(ModuleObjects, ADocumentPartnerHandsItsNotificationsToTheAttachedSubscribers)
{
    auto* documents = static_cast<IDocumentPartnerFactory*>(host_service(0x80000011));
    ASSERT_NE(documents, nullptr);
    const ComPtr<HostDocument> hostDocument = HostDocument::create(std::make_shared<Document>());
    IUnknown* const host = static_cast<IVazorDocument*>(hostDocument.Get());
    CountingObserver outer(0);
    IUnknown* partner = nullptr;
    ASSERT_EQ(documents->CreatePartner(host, nullptr, &outer, 1, &partner), S_OK);
    auto subject = query_object<ISubject>(partner, IID_ISubject);
    ASSERT_TRUE(subject);

    // Two observers with different wishes, so that delivery to the wrong one would show: event 33
    // with 24 may reach only the first, event 34 with 5 only the second.
    CountingObserver view(33), other(34);
    EXPECT_EQ(subject->Attach(&view), S_OK);
    EXPECT_EQ(subject->Attach(&other), S_OK);
    const ULONG flags = 24, model = 5;
    EXPECT_EQ(subject->Notify(33, &flags), S_OK);
    EXPECT_EQ(subject->Notify(34, &model), S_OK);
    EXPECT_EQ(view.heard, (std::vector<std::pair<ULONG, ULONG>>{{33, 24}}));
    EXPECT_EQ(other.heard, (std::vector<std::pair<ULONG, ULONG>>{{34, 5}}));

    EXPECT_EQ(subject->Detach(&view), S_OK);
    // Notifying still succeeds with the observer of event 33 gone; its list must stay at one
    // entry.
    EXPECT_EQ(subject->Notify(33, &flags), S_OK);
    EXPECT_EQ(view.heard.size(), 1u);
    // The queried interface holds a reference of its own, so it has to go first for the last
    // Release to return 0. The second observer is still attached here and outlives the partner.
    subject = nullptr;
    EXPECT_EQ(partner->Release(), 0u);
}

// What the host gets from the module (a document, views and their windows, event-draw
// tooltips) works against the host's objects, and once the host has let go of it all the
// module unloads completely; the AddressSanitizer build checks that nothing leaks or is
// touched after the library is gone.
TEST_F(ModuleObjects, DocumentsViewsAndTooltipsWorkOnTheHostsObjectsAndAreGoneBeforeUnload)
{
    // Kept apart from the library object because the check after unloading needs the same path.
    const std::filesystem::path path = module_beside_program();
    ModuleLibrary module(path);
    ASSERT_EQ(module.register_class_objects(application_object()), S_OK);

    auto data = std::make_shared<Document>();
    data->add_channel(L"Pressure", L"mmHg");
    data->add_record(0, 0.001);
    const ComPtr<HostDocument> hostDocument = HostDocument::create(data);
    // HostDocument implements several interfaces, so the cast names the one whose IUnknown stands
    // for the document.
    IUnknown* const host = static_cast<IVazorDocument*>(hostDocument.Get());
    {
        const auto documentClass =
            registered<ICustomDocClass>(module_message_id(TavrinDocumentGUID, 0), IID_ICustomDocClass);
        ASSERT_TRUE(documentClass);
        // A raw pointer, so its reference is given back by hand, after Detach and before the block
        // drops the class object.
        ICustomDocument2* document = nullptr;
        ASSERT_EQ(documentClass->CreateDocument(nullptr, host, host, &document, 0), S_OK);
        ASSERT_NE(document, nullptr);
        BSTR name = nullptr;
        documentClass->GetName(&name);
        EXPECT_EQ(take(name), L"Tavrin Document");
        EXPECT_EQ(document->Detach(), S_OK);
        document->Release();
    }
    {
        const auto viewClass =
            registered<IDocViewClass>(module_message_id(TavrinDocumentGUID, 4), IID_IDocViewClass);
        ASSERT_TRUE(viewClass);
        // A baseline, so the check is on the increase by one and not on what earlier work left in
        // the counter.
        const PartnerCounts before = partner_counts();
        EXPECT_EQ(viewClass->Initialise(), S_OK);
        EXPECT_EQ(partner_counts().view_initialisations, before.view_initialisations + 1);

        // Declared ahead of the view, and so still alive while the view is closed and released.
        const ComPtr<ViewSite> site = ViewSite::create();
        IDocView2* view = nullptr;
        ASSERT_EQ(viewClass->CreateView(nullptr, static_cast<IViewSite*>(site.Get()), &view), S_OK);
        LONG count = 0;
        EXPECT_EQ(viewClass->GetViewCount(0, &count), S_OK);
        EXPECT_EQ(count, 1);
        auto client = query_object<IClientWindow>(view, IID_IClientWindow);
        ASSERT_TRUE(client);
        HWND window = nullptr;
        EXPECT_EQ(client->Create(static_cast<IMOXWindowService*>(site.Get()), &window), S_OK);
        EXPECT_NE(window, nullptr);
        EXPECT_EQ(view->Attach(nullptr), S_OK);
        EXPECT_EQ(view->Activate(), S_OK);
        // One Attach and one Activate on the view must each have come back to the site exactly
        // once.
        EXPECT_EQ(site->attaches(), 1u);
        EXPECT_EQ(site->activations(), 1u);
        BSTR title = nullptr;
        view->GetTitle(&title);
        EXPECT_EQ(take(title), L"Loop View");
        WORD canClose = 0;
        // Only the call's success is checked here, not the answer it writes.
        EXPECT_EQ(view->CanClose(&canClose), S_OK);
        EXPECT_EQ(view->Close(), S_OK);
        EXPECT_EQ(site->detaches(), 1u);
        // This is a second reference to the view. Were it still held at the Release below, the
        // view would live on and the class would not count down to 0.
        client = nullptr;
        view->Release();
        EXPECT_EQ(viewClass->GetViewCount(0, &count), S_OK);
        EXPECT_EQ(count, 0);
    }
    {
        const auto draw = registered<IPODEventDrawClass>(module_message_id(TavrinEventDrawGUID, 0),
                                                         IID_IPODEventDrawClass);
        ASSERT_TRUE(draw);
        // The tooltip interface is reached by a query on the registered object, not by a second
        // lookup; both references end with the block.
        const auto marks = query_object<IEventDrawClass>(draw.Get(), IID_IEventDrawClass);
        ASSERT_TRUE(marks);
        // A loop record: value at 8, status at 24, heart rate at 128.
        alignas(8) std::array<unsigned char, 280> loop{};
        const double value = 12.5, heartRate = 120;
        const LONG status = 0;
        // The fields are copied in by byte offset and the rest of the 280 bytes stays zero. The
        // last one fills bytes 128 to 135.
        std::memcpy(&loop[8], &value, sizeof value);
        std::memcpy(&loop[24], &status, sizeof status);
        std::memcpy(&loop[128], &heartRate, sizeof heartRate);
        IVSKString* tooltip = nullptr;
        ASSERT_EQ(marks->GetTooltip(0, host, 0, loop.data(), 0, 0, &tooltip), S_OK);
        // The period comes from the heart rate: 60 / 120 beats per minute is 0.5 s.
        EXPECT_EQ(calc::string_text(tooltip), L"Tavrin: 0; Value = 12.5; Period = 0.5 s");
        tooltip->Release();
    }

    // Has to come after the three blocks, whose ends drop the last class objects of the module.
    module.unload();
    // RTLD_NOLOAD never loads anything: it yields a handle only if the library is still resident,
    // so null proves that it is gone.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(handle, nullptr) << "something still holds the module after it was closed";
    // A successful probe adds a reference to the library, which is returned here.
    if (handle != nullptr) dlclose(handle);
}

// Macros address a view type by its class's type name, for as long as the class is
// registered.
TEST_F(ModuleObjects, ViewTypesAreNamedByTheirClassesTypeNamesWhileRegistered)
{
    void* service = nullptr;
    ASSERT_EQ(CoGetClassObject(CLSID_MOXFrameWork, 0x17, nullptr, IID_IMsgIdRegistry, &service),
              S_OK);
    auto* ids = static_cast<IMsgIdRegistry*>(service);
    const ULONG loopView = module_message_id(TavrinDocumentGUID, 4);
    const ULONG workflow = module_message_id(TavrinDocumentGUID, 12);
    BSTR name = nullptr;
    ULONG id = 7;
    // Allocates and frees the asked name for each call and writes into the shared id, so an
    // expectation on id must directly follow the lookup it belongs to.
    const auto lookUp = [&](const wchar_t* text) {
        BSTR asked = SysAllocString(text);
        const HRESULT answer = ids->GetIdByName(0, asked, &id);
        SysFreeString(asked);
        return answer;
    };

    ModuleLibrary module(module_beside_program());
    ASSERT_EQ(module.register_class_objects(application_object()), S_OK);
    EXPECT_EQ(ids->GetIdName(0, loopView, &name), S_OK);
    EXPECT_EQ(take(name), L"Loop View");
    EXPECT_EQ(lookUp(L"Loop View"), S_OK);
    EXPECT_EQ(id, loopView);
    EXPECT_EQ(lookUp(L"tavrin WORKFLOW"), S_OK);
    EXPECT_EQ(id, workflow);
    // Part of a name does not match, and the failure overwrites the id found before with 0.
    EXPECT_EQ(lookUp(L"Loop"), E_INVALIDARG);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(ids->GetIdByName(0, nullptr, &id), E_INVALIDARG);
    // With both pointers null the missing result pointer decides the answer, not the missing name.
    EXPECT_EQ(ids->GetIdByName(0, nullptr, nullptr), E_POINTER);
    EXPECT_EQ(ids->GetIdName(0, loopView, nullptr), E_POINTER);

    module.unload();
    EXPECT_EQ(ids->GetIdName(0, loopView, &name), E_INVALIDARG);
    // The variable still held the string that take had freed, so null shows that the failing call
    // writes its result too.
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(lookUp(L"Loop View"), E_INVALIDARG);
    ids->Release();
}

}  // namespace
}  // namespace kymora::hostobjects::testing

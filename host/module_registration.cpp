#include "host/module_registration.h"

#include <new>

#include "analysis/static_class_objects.h"
#include "foundation/xvsk.h"
#include "host/document_class.h"
#include "host/event_draw_class.h"
#include "host/event_draw_policies.h"
#include "host/host_getters.h"
#include "host/linked_class_object.h"
#include "host/message_class_guids.h"
#include "host/message_ids.h"
#include "host/module_object.h"
#include "host/tavrin_document.h"
#include "host/tavrin_message_indices.h"
#include "host/view_class.h"
#include "selftest/self_tests.h"
#include "settings/setup_dialogs.h"
#include "workflow/step_dlg_class_obj.h"

namespace Tavrin {
namespace {

// The receiver's reference is the object's only one: an object nobody keeps is gone at once.
template <class Register>
void HandOver(IUnknown* object, Register registerObject)
{
    object->AddRef();
    registerObject(object);
    object->Release();
}

void RegisterClassObject(IMOXClassObjectRegistry* registry, IUnknown* object)
{
    HandOver(object, [&](IUnknown* held) { registry->RegisterClassObject(held); });
}

template <class V>
void RegisterViewClass(IMOXClassObjectRegistry* registry)
{
    RegisterClassObject(registry,
                        static_cast<IDocViewClass*>(new MOXOwlDocViewClass<V>(Module())));
}

template <class E, unsigned Index, class Policy>
void RegisterEventDrawClass(IMOXClassObjectRegistry* registry)
{
    using DrawClass =
        VazorClient::TEventDrawClass<E, TypeIdClass<&TavrinEventDrawGUID, Index>, Policy>;
    RegisterClassObject(registry, static_cast<IPODEventDrawClass*>(new DrawClass));
}

template <class Test>
void RegisterSelfTest()
{
    IUnitTestRegistry* registry = MOX::GetUnitTestRegistry();
    if (registry == nullptr) return;
    HandOver(static_cast<IUnitTest*>(new Test), [&](IUnknown* held) { registry->AddTest(held); });
}

}  // namespace

void RegisterStaticClassObjects()
{
    if (StaticClassObjects().empty()) return;
    IMOXClassObjectRegistry* registry = MOX::GetClassObjectRegistry();
    if (registry == nullptr) return;
    Tavrin::RegisterStaticClassObjects(
        [&](const GUID&, IUnknown* object) { registry->RegisterClassObject(object); });
}

HRESULT RegisterModule(IUnknown* host)
{
    if (host == nullptr) return E_FAIL;
    InstallSettingsDialogs();
    RegisterStepPaneFactories();
    RegisterStaticClassObjects();
    if (IMOXClassObjectRegistry* registry = MOX::GetClassObjectRegistry()) {
        RegisterClassObject(registry, static_cast<ICustomDocClass*>(
                                          new MOXDocumentClass<TavrinDocument>));
        RegisterViewClass<TavrinHemodynamicsTableView>(registry);
        RegisterViewClass<TavrinAnalysisGraphView>(registry);
        RegisterViewClass<TavrinPRSWGraphView>(registry);
        RegisterViewClass<TavrindPdTMaxEDVGraphView>(registry);
        RegisterViewClass<TavrinSalineCalGraphView>(registry);
        RegisterViewClass<TavrinPVAEDVView>(registry);
        RegisterViewClass<TavrinPVAESPView>(registry);
        RegisterViewClass<CuvetteView>(registry);
        RegisterViewClass<WorkflowView>(registry);
        RegisterEventDrawClass<TavrinEvent, MessageIndex::LoopEventType, TavrinEventDrawPolicy>(
            registry);
        RegisterEventDrawClass<TavrinEdpEvent, MessageIndex::EdpEventType,
                               TavrinEdpEventDrawPolicy>(registry);
    }
    VSK::LinkedClassObject::RegisterAll();
    RegisterSelfTest<Tavrin_TestEdpDetector>();
    RegisterSelfTest<Tavrin_TestEdpDetector_ECG>();
    RegisterSelfTest<Tavrin_TestEventDetector>();
    RegisterSelfTest<Tavrin_TestSelector>();
    RegisterSelfTest<Tavrin_TestPVAEvents>();
    return S_OK;
}

HRESULT HResultOfCurrentException()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const XVSK& error) {
        return FAILED(error.Code()) ? error.Code() : E_FAIL;
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace Tavrin

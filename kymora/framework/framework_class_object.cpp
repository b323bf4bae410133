/*
 * Builds the single object through which the framework's services are reached. Its first use
 * creates the services as members and registers the built-in factories and classes with the
 * calculation registry; after that it only answers QueryInterface, passing each request on to its
 * services in turn. The class registry and the message id registry work on the same CalcRegistry
 * instance and share one table of view type names, so what one records the other can see.
 */
#include "kymora/framework/framework_class_object.h"

#include "host/message_class_guids.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/framework/event_manager.h"
#include "kymora/framework/host_object_factory.h"
#include "kymora/framework/message_service.h"
#include "kymora/framework/registries.h"
#include "kymora/framework/view_type_names.h"
#include "kymora/hostobjects/calculated_channel.h"
#include "kymora/hostobjects/services.h"
#include "kymora/hostobjects/test_document_class.h"

namespace kymora::framework {
namespace {

// Calculated channels are made under the host document's message class, index 17.
constexpr ULONG CalculatedChannelIndex = 17;

class FrameworkClassObject final : public IUnknown {
public:
    FrameworkClassObject()
    {
        calc::CalcRegistry& registry = calc::CalcRegistry::instance();
        registry.register_class(ObjectFactoryKeyGUID, static_cast<IHostUnitsFactory*>(&object_factory_));
        registry.register_class(HostMsgGUID_C3397303, &hostobjects::result_service());
        registry.register_class(HostProgressKeyGUID, &hostobjects::progress_service());
        // The message id holds the class id in the high 16 bits and the index in the low 16: class
        // id 5 with index 17 gives 0x00050011. The class id is widened to ULONG before the shift.
        registry.register_object(ULONG{registry.class_id(HostDocMsgGUID)} << 16 | CalculatedChannelIndex,
                                 &hostobjects::calculated_channel_factory());
        registry.register_object(ULONG{registry.class_id(ChannelCalcMessageGUID)} << 16,
                                 static_cast<ICalcEnumClass2*>(&hostobjects::calculated_channel_class()));
        registry.register_object(ULONG{registry.class_id(TestDocumentKeyGUID)} << 16,
                                 &hostobjects::test_document_class());
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        // Answered before the services are asked, because each of them also answers IUnknown and
        // the first would return itself instead of the class object.
        if (iid == IID_IUnknown) {
            *object = static_cast<IUnknown*>(this);
            return S_OK;
        }
        IUnknown* const services[] = {&class_registry_, &event_manager_, &msg_id_registry_,
                                      static_cast<IMessageFactory*>(&message_factory_),
                                      &dispatcher_};
        for (IUnknown* service : services)
            if (SUCCEEDED(service->QueryInterface(iid, object))) return S_OK;
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

private:
    // Members are constructed in this order, and the creator and both registries take references
    // to members above them, so a member must stay below what it is given.
    ViewTypeNames view_type_names_;
    MessageFactory message_factory_;
    MessageCreator creator_{message_factory_};
    ClassRegistry class_registry_{calc::CalcRegistry::instance(), creator_, view_type_names_};
    MsgIdRegistry msg_id_registry_{calc::CalcRegistry::instance(), view_type_names_};
    EventManager event_manager_;
    MessageDispatcher dispatcher_;
    HostObjectFactory object_factory_;
};

}  // namespace

// The local static is initialised once even when threads race for the first call, so the
// registrations are made once and before the pointer is handed out.
IUnknown* framework_class_object()
{
    // Never destroyed: the module may still hold the services when the process ends.
    static FrameworkClassObject* const instance = new FrameworkClassObject;
    return instance;
}

}  // namespace kymora::framework

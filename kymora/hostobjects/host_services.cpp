/*
 * Maps a numeric key to one of the host's service objects. The first call, whatever its key, makes
 * the six services held in static pointers; later calls only choose among them. Two more keys are
 * answered with objects that other functions supply.
 */
#include "kymora/hostobjects/host_services.h"

#include "host/data_document_interfaces.h"
#include "host/framework_interfaces.h"
#include "host/document_interfaces.h"
#include "host/view_interfaces.h"
#include "kymora/hostobjects/commands.h"
#include "kymora/hostobjects/partners.h"
#include "kymora/hostobjects/services.h"

namespace kymora::hostobjects {

IUnknown* host_service(ULONG key)
{
    // Made on first use and never destroyed: the module keeps services without references.
    static DocClassPartnerFactory* const doc_class_partners = new DocClassPartnerFactory;
    static DocumentPartnerFactory* const document_partners = new DocumentPartnerFactory;
    static ViewClassPartnerFactory* const view_class_partners = new ViewClassPartnerFactory;
    static KeyBindingService* const key_binding = new KeyBindingService;
    static CommandFactory* const commands = new CommandFactory;
    static HostObjectService* const objects = new HostObjectService;
    // The pointer is returned without AddRef, for these services and for the two from other
    // functions, so a caller that wants a counted reference adds its own.
    switch (key) {
    case DocClassPartnerFactoryKey: return doc_class_partners;
    case DocumentPartnerFactoryKey: return document_partners;
    case ViewClassPartnerFactoryKey: return view_class_partners;
    case KeyBindingServiceKey: return key_binding;
    case HostServicesKey: return commands;
    case HostObjectServiceKey: return objects;
    case CalcContextsKey: return &calc_contexts();
    case HostObject8000001AKey: return &host_object_8000001a();
    default: return nullptr;
    }
}

}  // namespace kymora::hostobjects

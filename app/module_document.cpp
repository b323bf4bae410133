#include "app/module_document.h"

#include "app/framework_service.h"
#include "host/framework_interfaces.h"
#include "host/message_class_guids.h"
#include "host/observer_interfaces.h"
#include "host/tavrin_message_indices.h"
#include "kymora/document.h"
#include "kymora/recording_file.h"

#include <stdexcept>

namespace app {

namespace hostobjects = kymora::hostobjects;

ULONG document_message_id(ULONG index) { return message_id(TavrinDocumentGUID, index); }

ULONG message_id(const GUID& messageClass, ULONG index)
{
    WORD classId = 0;
    if (FAILED(framework_service<IMsgIdRegistry>(IID_IMsgIdRegistry)->RegisterGuid(&messageClass, &classId)))
        throw std::runtime_error("the host has no class id for a message class");
    return ULONG{classId} << 16 | index;
}

ComPtr<ICustomDocClass> module_document_class()
{
    const ULONG key = document_message_id(Tavrin::MessageIndex::DocumentType);
    ComPtr<ICustomDocClass> found;
    framework_service<IMOXClassObjectRegistry>(IID_IMOXClassObjectRegistry)
        ->GetClassObject(key, IID_ICustomDocClass,
                         reinterpret_cast<void**>(found.ReleaseAndGetAddressOf()));
    if (!found) throw std::runtime_error("the module registered no document class");
    return found;
}

ModuleDocument::ModuleDocument(const std::filesystem::path& recording)
    : ModuleDocument(std::make_shared<kymora::Document>(kymora::read_recording(recording)),
                     recording.string())
{
}

ModuleDocument::ModuleDocument(kymora::Document recording, const std::string& name)
    : ModuleDocument(std::make_shared<kymora::Document>(std::move(recording)), name)
{
}

ModuleDocument::ModuleDocument()
    : ModuleDocument(std::make_shared<kymora::Document>(), "an empty document")
{
}

ModuleDocument::ModuleDocument(std::shared_ptr<kymora::Document> recording, const std::string& name)
    : recording_(std::move(recording)), host_(hostobjects::HostDocument::create(recording_)),
      messages_(std::make_unique<hostobjects::HostMessageRoot>(*host_.Get()))
{
    IUnknown* const host = static_cast<IVazorDocument*>(host_.Get());
    ICustomDocument2* made = nullptr;
    const HRESULT result = module_document_class()->CreateDocument(nullptr, host, host, &made, 0);
    document_.Attach(made);
    if (FAILED(result) || !document_) {
        if (document_) document_->Detach();
        throw std::runtime_error("the module made no document for " + name);
    }
    // The host is the root of the document's messages: it keeps what the document sends and
    // hands the macros the document sends itself back to it.
    ComPtr<IMessageHandler> handler;
    if (SUCCEEDED(document_->QueryInterface(IID_IMessageHandler, reinterpret_cast<void**>(handler.ReleaseAndGetAddressOf()))))
        messages_->AddHandler(handler.Get());
    // The host finds the module's document by its type, as the context of a channel
    // calculation does.
    host_->set_document_of_type(document_message_id(Tavrin::MessageIndex::DocumentType), document_.Get());
}

ModuleDocument::~ModuleDocument()
{
    host_->set_document_of_type(document_message_id(Tavrin::MessageIndex::DocumentType), nullptr);
    if (document_) {
        ComPtr<IMessageHandler> handler;
        if (SUCCEEDED(document_->QueryInterface(IID_IMessageHandler, reinterpret_cast<void**>(handler.ReleaseAndGetAddressOf()))))
            messages_->RemoveHandler(handler.Get());
        document_->Detach();
        document_ = nullptr;
    }
    host_ = nullptr;
}

void ModuleDocument::send_event(ULONG id, const void* payload) const
{
    ComPtr<IObserver> observer;
    if (FAILED(document_->QueryInterface(IID_IObserver, reinterpret_cast<void**>(observer.ReleaseAndGetAddressOf()))))
        throw std::runtime_error("the module's document hears no host events");
    observer->OnEvent(nullptr, id, 0, payload);
}

void ModuleDocument::bind_views() const { send_event(ViewsBoundEvent, nullptr); }

void ModuleDocument::attach_vazor() const
{
    const VazorAttachedRecord attached{0, 0};
    send_event(VazorAttachedEvent, &attached);
}

ComPtr<ITavrinLoopData> ModuleDocument::loop_data() const
{
    ComPtr<IUnknown> data;
    ComPtr<ITavrinLoopData> loops;
    if (host_->GetChildData(0, document_message_id(Tavrin::MessageIndex::LoopDataType),
                            data.ReleaseAndGetAddressOf()) != S_OK ||
        FAILED(data->QueryInterface(IID_ITavrinLoopData, reinterpret_cast<void**>(loops.ReleaseAndGetAddressOf()))))
        throw std::runtime_error("the module's document keeps no loop data");
    return loops;
}

}  // namespace app

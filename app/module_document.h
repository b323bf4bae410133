#pragma once

#include "app/module_calculations.h"
#include "host/document_interfaces.h"
#include "host/vazor_interfaces.h"
#include "kymora/hostobjects/host_document.h"
#include "kymora/hostobjects/message_root.h"
#include "platform/com/com_ptr.h"

#include <filesystem>
#include <memory>

namespace kymora {
class Document;
}

namespace app {

// An index's message id under the document's message GUID, or under another message class.
ULONG document_message_id(ULONG index);
ULONG message_id(const GUID& messageClass, ULONG index);
// The module's document class, registered under the document type id; std::runtime_error when
// the module registered none.
ComPtr<ICustomDocClass> module_document_class();

// The module's document for a recording, made as the host makes it when it opens a file: the
// recording read into a host document, the module loaded and registered, and the module's
// document class asked for its document over the host document
// (ICustomDocClass::CreateDocument). Whatever the caller got from the document or the module
// must be released before this goes.
class ModuleDocument {
public:
    // Throws kymora::RecordingError when the recording cannot be read, std::runtime_error when
    // the module cannot be loaded, refuses to register or makes no document.
    explicit ModuleDocument(const std::filesystem::path& recording);
    // Over a recording already read; `name` names it in errors.
    ModuleDocument(kymora::Document recording, const std::string& name);
    // Over an empty host document: no channels, no records.
    ModuleDocument();
    ModuleDocument(const ModuleDocument&) = delete;
    ModuleDocument& operator=(const ModuleDocument&) = delete;
    // Detaches and releases the module's document before the module is unloaded.
    ~ModuleDocument();

    ICustomDocument2* document() const { return document_.Get(); }
    // Tells the document of a host event (IObserver::OnEvent) with its record.
    void send_event(ULONG id, const void* payload) const;
    // What the host tells the document as it opens the recording in its window: first its
    // views are bound (the document sets up its calculated channels), then, once the settings
    // are in, its vazor is attached (the document starts working and analyses any region set up).
    void bind_views() const;
    void attach_vazor() const;
    // The module's loop data among the host document's child data; std::runtime_error when the
    // document keeps none.
    ComPtr<ITavrinLoopData> loop_data() const;
    kymora::hostobjects::HostDocument& host_document() const { return *host_.Get(); }
    kymora::Document& recording() const { return *recording_; }
    std::shared_ptr<const kymora::Document> shared_recording() const { return recording_; }
    // What the document sent the host, in order.
    const std::vector<kymora::hostobjects::ReceivedMessage>& messages() const { return messages_->received(); }

private:
    ModuleDocument(std::shared_ptr<kymora::Document> recording, const std::string& name);

    std::shared_ptr<kymora::Document> recording_;
    ModuleCalculations module_;
    ComPtr<kymora::hostobjects::HostDocument> host_;
    std::unique_ptr<kymora::hostobjects::HostMessageRoot> messages_;
    ComPtr<ICustomDocument2> document_;
};

}  // namespace app

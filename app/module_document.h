#pragma once

#include "app/module_calculations.h"
#include "host/document_interfaces.h"
#include "kymora/hostobjects/host_document.h"
#include "platform/com/com_ptr.h"

#include <filesystem>
#include <memory>

namespace kymora {
class Document;
}

namespace app {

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
    // Over an empty host document: no channels, no records.
    ModuleDocument();
    ModuleDocument(const ModuleDocument&) = delete;
    ModuleDocument& operator=(const ModuleDocument&) = delete;
    // Detaches and releases the module's document before the module is unloaded.
    ~ModuleDocument();

    ICustomDocument2* document() const { return document_.Get(); }
    kymora::hostobjects::HostDocument& host_document() const { return *host_.Get(); }
    kymora::Document& recording() const { return *recording_; }

private:
    ModuleDocument(std::shared_ptr<kymora::Document> recording, const std::string& name);

    std::shared_ptr<kymora::Document> recording_;
    ModuleCalculations module_;
    ComPtr<kymora::hostobjects::HostDocument> host_;
    ComPtr<ICustomDocument2> document_;
};

}  // namespace app

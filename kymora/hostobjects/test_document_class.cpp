/*
 * Gives out a fresh host document over an empty recording at each successful creation, through one
 * class object that lives until the process ends.
 */
#include "kymora/hostobjects/test_document_class.h"

#include "kymora/document.h"
#include "kymora/hostobjects/host_document.h"

#include <memory>

namespace kymora::hostobjects {

HRESULT TestDocumentClass::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    const ComPtr<HostDocument> document = HostDocument::create(std::make_shared<kymora::Document>());
    // The local ComPtr drops its reference on return, so a refused iid leaves the caller nothing
    // to release.
    return document->QueryInterface(iid, object);
}

TestDocumentClass& test_document_class()
{
    static TestDocumentClass* const documents = new TestDocumentClass;
    return *documents;
}

}  // namespace kymora::hostobjects

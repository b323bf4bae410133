#pragma once

#include "host/framework_interfaces.h"
#include "kymora/hostobjects/hostobjects_api.h"
#include "kymora/hostobjects/process_object.h"

namespace kymora::hostobjects {

// The host's test-document class (key: message class TestDocumentKeyGUID, index 0): each
// instance is a new host document over an empty recording, random() seeded 0, as the
// self-tests generate their data into (document_sampling.h, document_data_object.h).
class KYMORA_HOSTOBJECTS_API TestDocumentClass final
    : public ProcessObject<IMOXClassObjectFactory, IID_IMOXClassObjectFactory> {
public:
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    // A new document queried for `iid`; CLASS_E_NOAGGREGATION with an outer object.
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
};

KYMORA_HOSTOBJECTS_API TestDocumentClass& test_document_class();

}  // namespace kymora::hostobjects

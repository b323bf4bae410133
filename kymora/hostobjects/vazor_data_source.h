#pragma once

#include "host/sampler_interfaces.h"
#include "kymora/hostobjects/counted_object.h"
#include "kymora/hostobjects/host_document.h"
#include "kymora/hostobjects/hostobjects_api.h"
#include "kymora/services/vazor_data.h"
#include "platform/com/com_ptr.h"

namespace kymora::hostobjects {

// The vazor data of a host document: its sinks are the document's online-data sinks, and its
// timelines lay the document's records out as kymora/services/vazor_data.h says, recorded ones
// and the one growing while the host samples alike. Asked for the record drawers' data source
// ({AD6CD303-...}) it hands out the document's data object (document_data_object.h). It keeps
// the document. Made with no reference.
//
// As a sampling source factory it makes the source that a sampling run records into: the vazor
// data of a new document with this document's channels, which answers IID_ISamplingLink with
// that document's sampling link and keeps the storage it is handed.
class KYMORA_HOSTOBJECTS_API VazorDataSource final : public CountedObject<IVazorTimelineSource>,
                                                     public ISamplingSourceFactory {
public:
    explicit VazorDataSource(HostDocument& host);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return CountedObject::AddRef(); }
    ULONG Release() override { return CountedObject::Release(); }

    HRESULT CreateSource(ULONG reserved, IUnknown** source) override;
    HRESULT SetStorage(ULONG reserved, IStorage* storage) override;
    IStorage* storage() const { return storage_.Get(); }

    HRESULT Advise(ULONG flags, IOnlineDataSink* sink) override;
    HRESULT Unadvise(ULONG flags, IOnlineDataSink* sink) override;
    HRESULT CreateTimeline(ULONG flags, IVazorRecordTimeline** timeline) override;

    HostDocument& host() const { return *host_.Get(); }

private:
    ComPtr<HostDocument> host_;
    ComPtr<IStorage> storage_;
};

}  // namespace kymora::hostobjects

#pragma once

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
class KYMORA_HOSTOBJECTS_API VazorDataSource final : public CountedObject<IVazorTimelineSource> {
public:
    explicit VazorDataSource(HostDocument& host);

    HRESULT QueryInterface(REFIID iid, void** object) override;

    HRESULT Advise(ULONG flags, IOnlineDataSink* sink) override;
    HRESULT Unadvise(ULONG flags, IOnlineDataSink* sink) override;
    HRESULT CreateTimeline(ULONG flags, IVazorRecordTimeline** timeline) override;

    HostDocument& host() const { return *host_.Get(); }

private:
    ComPtr<HostDocument> host_;
};

}  // namespace kymora::hostobjects

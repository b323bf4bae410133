#include "kymora/hostobjects/vazor_data_source.h"

#include "host/framework_interfaces.h"
#include "kymora/hostobjects/vazor_record_timeline.h"

#include <new>

namespace kymora::hostobjects {

VazorDataSource::VazorDataSource(HostDocument& host) : host_(&host) {}

HRESULT VazorDataSource::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IHostTestObject) return host_->QueryInterface(iid, object);
    *object = iid == IID_IUnknown || iid == IID_IVazorTimelineSource
                  ? static_cast<IVazorTimelineSource*>(this)
                  : nullptr;
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT VazorDataSource::Advise(ULONG, IOnlineDataSink* sink)
{
    return host_->online().AddSink(sink);
}

HRESULT VazorDataSource::Unadvise(ULONG, IOnlineDataSink* sink)
{
    if (sink == nullptr) return E_POINTER;
    return host_->online().RemoveSink(sink);
}

HRESULT VazorDataSource::CreateTimeline(ULONG flags, IVazorRecordTimeline** timeline)
{
    if (timeline == nullptr) return E_POINTER;
    auto* made = new (std::nothrow) VazorRecordTimeline(flags, static_cast<IVazorTimelineSource*>(this));
    *timeline = made;
    if (made == nullptr) return E_OUTOFMEMORY;
    made->AddRef();
    return S_OK;
}

}  // namespace kymora::hostobjects

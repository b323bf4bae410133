/*
 * Presents a host document as a source of timelines and online data, and makes new sources for
 * sampling runs. It keeps little state of its own: sinks go straight to the document's online
 * data, and some interfaces are answered by the document itself. Timelines are given this source
 * to read from.
 */
#include "kymora/hostobjects/vazor_data_source.h"

#include "host/framework_interfaces.h"
#include "kymora/hostobjects/vazor_record_timeline.h"

#include "kymora/document.h"

#include <memory>
#include <new>

namespace kymora::hostobjects {

VazorDataSource::VazorDataSource(HostDocument& host) : host_(&host) {}

HRESULT VazorDataSource::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    // These two are answered by the host document, which counts the reference on what it returns,
    // so there is no AddRef here. A sampling link is asked of the document under its own id,
    // IID_IDocumentSampling.
    if (iid == IID_IHostTestObject) return host_->QueryInterface(iid, object);
    if (iid == IID_ISamplingLink) return host_->QueryInterface(IID_IDocumentSampling, object);
    if (iid == IID_ISamplingSourceFactory)
        *object = static_cast<ISamplingSourceFactory*>(this);
    else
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
    // A failed allocation leaves null in `made`, so the caller's pointer is cleared before the
    // error is returned.
    auto* made = new (std::nothrow) VazorRecordTimeline(flags, static_cast<IVazorTimelineSource*>(this));
    *timeline = made;
    if (made == nullptr) return E_OUTOFMEMORY;
    made->AddRef();
    return S_OK;
}

HRESULT VazorDataSource::CreateSource(ULONG, IUnknown** source)
{
    if (source == nullptr) return E_POINTER;
    auto document = std::make_shared<kymora::Document>();
    const kymora::Document& recorded = host_->document();
    // Only titles and units are taken over; the new document starts without records.
    for (std::size_t c = 0; c < recorded.channel_count(); ++c)
        document->add_channel(recorded.channel(c).title(), recorded.channel(c).unit());
    // This reference ends with the function. The new source holds its own on the host document,
    // which lives on through it.
    const ComPtr<HostDocument> sampled = HostDocument::create(std::move(document));
    auto* made = new (std::nothrow) VazorDataSource(*sampled.Get());
    *source = static_cast<IVazorTimelineSource*>(made);
    if (made == nullptr) return E_OUTOFMEMORY;
    made->AddRef();
    return S_OK;
}

// A later storage replaces the earlier one, and null leaves none.
HRESULT VazorDataSource::SetStorage(ULONG, IStorage* storage)
{
    storage_ = ComPtr<IStorage>(storage);
    return S_OK;
}

}  // namespace kymora::hostobjects

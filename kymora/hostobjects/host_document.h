#pragma once

#include "host/data_document_interfaces.h"
#include "host/sampler_interfaces.h"
#include "host/document_interfaces.h"
#include "host/observer_interfaces.h"
#include "host/units_interfaces.h"
#include "host/vazor_interfaces.h"
#include "host/view_context_interfaces.h"
#include "kymora/hostobjects/davo_raz_sheet.h"
#include "kymora/hostobjects/document_sampling.h"
#include "kymora/hostobjects/document_data_object.h"
#include "kymora/hostobjects/host_views.h"
#include "kymora/hostobjects/hostobjects_api.h"
#include "kymora/services/document_calc.h"
#include "kymora/services/online_data.h"
#include "kymora/services/preview_channels.h"
#include "kymora/services/vazor_data.h"
#include "platform/com/com_ptr.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kymora {
class Document;
namespace calc {
class CalcDocument;
}
}  // namespace kymora

namespace kymora::hostobjects {

class Sampler;

// A host document as the module's document and views meet it: the vazor document
// (IVazorDocument, whose parts are plain host objects), the data document over a
// kymora::Document (IDataDocument: channels and records as items, range objects by record,
// tick counts), its calculation interface (IDocumentCalc) with the child-data container, its
// window (IMOXWindowService) and its framework part. Made with one reference.
//
// Its view: the vazor document's slot-65 object is the document's selection, its slot-52
// object the channel source, and GetRangeObject with ChannelObjectCode (record, channel) gives
// the channel object of a record (kymora/hostobjects/view_objects.h).
//
// GetRangeObject with UnitsObjectCode (record, channel) gives the units object of the record's
// channel (LastRecord: of the last record); its sampling set-up (IHostSamplingUnits) the
// channel's own unit without a conversion.
//
// Items: kind ChannelItemKind (2) and an index below the channel count gives a channel (with
// the channel's flags), a virtual channel's reference (VirtualChannelBase + n, any kind) that
// channel, any other kind a record. A two-value message about a virtual channel's item installs
// its first text as the channel's expression; a text the engine refuses fails the send and is
// kept as the refusal. Ranges run over records [start, end], each whole; E_INVALIDARG for a
// range outside the records or a code other than HostRangeCode.
//
// The document's calculations: its engine's data interface (IDocumentData) over the virtual
// channels and recorded ones; its channel container finds both by reference; a channel's
// dependencies list the virtual channels that read it, directly or through others. It keeps
// the module's child data by type id (SetChildData).
//
// Its views (IHostViewNode, host_views.h) are the host's view tree of the document.
//
// Its online-data service (IOnlineDataService) keeps the sinks that hear it sample
// (recording_player.h); while it samples, its sampling state is 1 and its record count asked
// with SampledRecordKind is the index of the record being recorded.
//
// Its window service hands out the document itself (IHostDocumentObject), which names it
// (IHostDocumentName, each request counted) and keeps its Davo Raz, made on first request,
// under the key of DavoRazKeyGUID.
//
// Its sampling part (IID_IDocumentSampling, document_sampling.h) records from a data source.
// Its vazor data provider (IVazorDataProvider) makes a vazor data source over it
// (vazor_data_source.h), which the caller holds; the document itself is no vazor data source.
// Its data object (document_data_object.h) is the one object that answers IID_IHostTestObject
// for it: to QueryInterface, as item 16 and through its vazor data sources.
//
// Its sampling hardware, when it is given a sampler (sampler.h): the sampler's controls answer
// IHostSamplingControls for it (without one it answers no such interface), and while the
// sampler plays the document's sampling state is 1.
//
// Its preview channels (IPreviewChannelSource, preview_channels.h) are virtual channels a
// preview holds for what it shows.
class KYMORA_HOSTOBJECTS_API HostDocument final
    : public IVazorDocument,
      public IDataDocument,
      public IDocumentCalc,
      public IChildDataContainer,
      public IChannelContainer,
      public IHostSampling,
      public IMOXWindowService,
      public IHostSamplingUnits,
      public IHostDocumentObject,
      public IHostDocumentName,
      public IVazorDataProvider,
      public IPreviewChannelSource {
public:
    static ComPtr<HostDocument> create(std::shared_ptr<kymora::Document> document);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetPart8(IUnknown** object) override;
    HRESULT GetItem16(IUnknown** item) override;
    HRESULT GetPart21(IUnknown** object) override;
    HRESULT GetPart50(IUnknown** object) override;
    HRESULT GetPart51(IUnknown** object) override;
    HRESULT GetPart52(IUnknown** object) override;
    HRESULT GetPart65(ULONG argument, IUnknown** object) override;

    HRESULT GetChannelCount(LONG* count) override;
    HRESULT GetItem(LONG index, ULONG kind, IUnknown** item) override;
    HRESULT GetRecordCount(LONG* count) override;
    // Channels for ChannelItemKind; the record being recorded for SampledRecordKind while
    // sampling; else records.
    HRESULT GetCount(ULONG kind, LONG* count) override;
    HRESULT GetRangeObject(ULONG code, LONG start, LONG end, IUnknown** range) override;
    HRESULT GetRecord(LONG index, IUnknown** record) override;
    HRESULT GetRangeObject2(ULONG code, LONG start, LONG end, IUnknown** range) override;
    // S_FALSE (null) for a range that is not usable.
    HRESULT TestRange(ULONG code, LONG start, LONG end, IUnknown** range) override;
    // E_INVALIDARG for a record item not of this document or a channel it lacks.
    HRESULT GetTickCount(IUnknown* record, LONG channel, ULONG code, LONG* ticks) override;
    // The calculations that read the source channel, directly or through other calculations, in
    // the second list; the first (recorded channels) is always empty.
    HRESULT GetChannelDependencies(ULONG reserved, LONG sourceIndex, ULONG sourceKind,
                                   ULONG mask, IChannelIndexList** first,
                                   IChannelIndexList** second) override;
    HRESULT SetChildData(ULONG reserved, IUnknown* data) override;
    HRESULT RemoveChildData(ULONG reserved, IUnknown* data) override;
    // The stand-in draws nothing: counted.
    HRESULT UpdateViews(ULONG reserved) override;
    // set_channel_units; E_INVALIDARG for a scope other than UnitsEveryRecord.
    HRESULT SetChannelUnits(ULONG reserved, ULONG reserved2, LONG channel, ULONG scope,
                            IUnknown* units) override;
    // Whatever the flags ask, the channel's title; a virtual channel's reference
    // (VirtualChannelBase + n) gives its title, or its name when it has none.
    HRESULT GetChannelTitle(LONG channel, ULONG flags, IVSKString** title) override;

    // Its engine's: the calculation contexts service finds the document by it.
    HRESULT GetCalcContext(ULONG* context) override;
    HRESULT GetRecordLength(LONG record, LONG* ticks) override;
    HRESULT GetRecordTiming(LONG record, double* tickPeriod) override;
    // The record's tick period, whatever the source.
    HRESULT DescribeSource(ULONG kind, LONG record, IUnknown* source, double* tickPeriod) override;
    HRESULT GetChildDataContainer(IChildDataContainer** container) override;
    HRESULT GetChannelContainer(IChannelContainer** container) override;
    HRESULT GetDataEnd(LONG* tick, LONG* record) override;

    HRESULT FindChannel(const CalcChannelRef& channel, IUnknown** object) override;

    HRESULT CreateVazorData(ULONG flags, IUnknown** source) override;

    HRESULT GetBusyState(ULONG reserved, WORD* busy) override;
    HRESULT GetSamplingState(ULONG reserved, LONG argument, LONG* state) override;

    HRESULT GetChildData(ULONG reserved, ULONG typeId, IUnknown** data) override;

    HRESULT GetWindowHandle(HWND* window) override;
    HRESULT GetApplicationObject(IUnknown** application) override;
    HRESULT GetHostDocument(IHostDocumentObject** document) override;

    // The Davo Raz for its key, and the analysis manager for its; S_FALSE (null) for any other
    // key, before a Davo Raz is made without `create`, or without an analysis manager.
    HRESULT GetKeyedObject(ULONG key, LONG create, IUnknown** object) override;
    // The name set_name gave; null for none.
    HRESULT GetName(BSTR* name) override;

    HRESULT GetSamplingChannelUnits(ULONG reserved, LONG channel, IUnknown** units) override;

    HRESULT CreatePreviewChannels(ULONG kind, IPreviewChannels** channels) override;

    // Gives every record's channel the unit and conversion of the units object, as the host
    // does when its channel's units are set, and tells the module documents it keeps by type
    // that the channel's calibration changed (HostMsgGUID_3A7D80F0 34: the channel, the first and
    // the last record). E_INVALIDARG for a channel the document lacks or an object that is not
    // this host's units.
    HRESULT set_channel_units(LONG channel, IUnknown* units);

    // The documents of modules the host made for this one, by the type id of their document
    // class; without a reference: null removes one before it goes.
    void set_document_of_type(ULONG typeId, IUnknown* document);
    ComPtr<IUnknown> document_of_type(ULONG typeId) const;

    // The host keeps child data by type id (one reference); null removes it. Remove the
    // module's before the module is unloaded.
    void set_child_data(ULONG typeId, IUnknown* data);
    kymora::Document& document() { return *document_; }
    calc::CalcDocument& engine() { return *engine_; }
    // What the engine said of the last expression a virtual channel was refused, and that
    // expression; none since the channel last took one.
    struct Refusal {
        std::wstring reason;
        std::wstring expression;
    };
    const Refusal* refusal(std::size_t virtualChannel) const;
    void set_refusal(std::size_t virtualChannel, std::optional<Refusal> refusal);
    // Removes the engine's last virtual channel with its refusal; false, nothing removed, when
    // another channel reads it.
    bool remove_last_virtual_channel();
    void set_name(std::wstring name) { name_ = std::move(name); }
    ULONG name_requests() const { return name_requests_; }
    // Null until something asks for it with `create`.
    DavoRazSheet* davo_raz() const { return davo_raz_.Get(); }
    // Each refused expression that binds now becomes its channel's, its refusal gone: sampling
    // calls it when it gives the document new channels, which an expression may have named
    // before they existed.
    void install_refused_expressions();
    // While busy, the host recalculates the document itself.
    void set_busy(bool busy) { busy_ = busy; }
    // The analysis manager the document keeps for its clients (one reference); none at first,
    // and null removes it.
    void set_analysis_manager(IUnknown* manager) { analysis_manager_ = ComPtr<IUnknown>(manager); }
    // The sampler that samples for this document (made over it), or none; the document keeps it
    // and stops it as it goes. What the sampler tells of its starts and stops
    // (HostMsgGUID_4EC14960 0, 1, 15 and 16) the document hands on to the module documents it
    // keeps by type and, through each one's subject, to the views that hear it.
    void set_sampler(Sampler* sampler);
    Sampler* sampler() const { return sampler_.Get(); }
    ULONG view_updates() const { return view_updates_; }
    services::OnlineDataService& online() { return online_; }
    HostViews& views() { return *views_.Get(); }
    // Called after each change of the selection made through its selection object, as the host
    // tells its views; an empty one removes it.
    void set_selection_listener(std::function<void()> listener) { *selection_listener_ = std::move(listener); }

private:
    explicit HostDocument(std::shared_ptr<kymora::Document> document);
    ~HostDocument();

    bool is_record(LONG index) const;
    HRESULT range(ULONG code, LONG start, LONG end, IUnknown** object);
    HRESULT record_units(LONG record, LONG channel, IUnknown** units);
    bool is_channel(LONG index) const;
    // Hands an event to the module documents kept by type and, through each one's subject, to
    // the views that hear it.
    void tell_documents(ISubject* source, ULONG id, const void* payload);

    class SamplingRelay;

    std::atomic<ULONG> references_{0};
    std::shared_ptr<kymora::Document> document_;
    // Before the child data, which may hold the engine's calculations.
    std::unique_ptr<calc::CalcDocument> engine_;
    ComPtr<IDocumentData> data_;
    std::map<ULONG, ComPtr<IUnknown>> child_data_;
    std::map<ULONG, IUnknown*> documents_of_type_;
    HWND window_;
    std::map<std::size_t, Refusal> refusals_;
    bool busy_ = false;
    ComPtr<Sampler> sampler_;
    std::unique_ptr<SamplingRelay> sampling_relay_;
    ULONG view_updates_ = 0;
    services::OnlineDataService online_;
    ComPtr<HostViews> views_ = HostViews::create();
    std::wstring name_;
    ULONG name_requests_ = 0;
    ComPtr<DavoRazSheet> davo_raz_;
    ComPtr<IUnknown> analysis_manager_;
    // Shared with the selection objects handed out, which call whatever it holds now.
    std::shared_ptr<std::function<void()>> selection_listener_ = std::make_shared<std::function<void()>>();
    // Before the engine goes: the streams it reads may read the document.
    DocumentSampling sampling_{*this};
    DocumentDataObject data_object_{*this};
};

}  // namespace kymora::hostobjects

/*
 * Presents one kymora document to a COM host: HostDocument answers interface queries itself or
 * passes them to a part it holds, and wraps channels, records and ranges in small counted objects.
 * Recorded channels and records come from document_, virtual channels from engine_, numbered from
 * VirtualChannelBase upward. Expressions the engine refuses are kept in refusals_ and can be tried
 * again. Sampler events and calibration changes both reach the documents registered by type
 * through tell_documents. Construction publishes the document under the engine's calculation
 * context; destruction stops the sampler and withdraws that context before the parts go.
 */
#include "kymora/hostobjects/host_document.h"
#include "kymora/hostobjects/preview_channels.h"
#include "kymora/hostobjects/vazor_data_source.h"

#include "host/framework_interfaces.h"
#include "host/message_class_guids.h"
#include "host/observer_interfaces.h"
#include "kymora/calc/calc_class_object.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/calc/calc_document.h"
#include "kymora/calc/document_data.h"
#include "kymora/calc/expression_error.h"
#include "kymora/calc/units_object.h"
#include "kymora/document.h"
#include "kymora/hostobjects/application_object.h"
#include "kymora/hostobjects/counted_object.h"
#include "kymora/hostobjects/host_window.h"
#include "kymora/hostobjects/partners.h"
#include "kymora/hostobjects/sampler.h"
#include "kymora/hostobjects/services.h"
#include "kymora/hostobjects/value_pair_message.h"
#include "kymora/hostobjects/view_objects.h"
#include "platform/win32/window.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <new>
#include <vector>

namespace kymora::hostobjects {
namespace {

// The notification of HostMsgGUID_3A7D80F0 that a channel's calibration changed.
constexpr ULONG ChannelCalibrationChanged = 34;

// {5E0F3A61-2B7C-4D9E-8F10-3C4D5E6F7A81}: how the document recognises its own record items.
constexpr IID IID_HostRecordItem = {0x5E0F3A61, 0x2B7C, 0x4D9E,
                                    {0x8F, 0x10, 0x3C, 0x4D, 0x5E, 0x6F, 0x7A, 0x81}};

// A plain host object that answers IUnknown and one interface id of its own.
class HostPart final : public CountedObject<IUnknown> {
public:
    // Given IID_IUnknown, as GetPart50 and GetPart51 do, the object answers IUnknown alone.
    explicit HostPart(const IID& iid) : iid_(iid) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = iid == IID_IUnknown || iid == iid_ ? this : nullptr;
        // A refused id has already set *object to null, so the caller is not left with a stale
        // pointer, and no reference is taken.
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

private:
    const IID iid_;
};

// A recorded channel, whose flags it reads and sets; it keeps the document.
class ChannelItem final : public CountedObject<IChannelItem>, public IDataSource {
public:
    // channel_ is looked up through document_, because the parameter has been moved from by then.
    // This works only while document_ is declared before channel_, as members are initialised in
    // declaration order.
    ChannelItem(std::shared_ptr<kymora::Document> document, std::size_t channel)
        : document_(std::move(document)), channel_(document_->channel(channel))
    {
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        // IUnknown is answered through the IChannelItem base whichever interface is asked. Both
        // bases carry an IUnknown, and COM identity needs the same pointer every time.
        if (iid == IID_IUnknown || iid == IID_IChannelItem)
            *object = static_cast<IChannelItem*>(this);
        else if (iid == IID_IDataSource)
            *object = static_cast<IDataSource*>(this);
        else
            *object = nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // Both bases declare AddRef and Release; these overrides send calls through either interface
    // to the one count in CountedObject.
    ULONG AddRef() override { return CountedObject<IChannelItem>::AddRef(); }
    ULONG Release() override { return CountedObject<IChannelItem>::Release(); }

    HRESULT GetFlags(ULONG* flags) override
    {
        if (flags == nullptr) return E_POINTER;
        *flags = channel_.flags();
        return S_OK;
    }
    HRESULT SetFlags(ULONG setMask, ULONG clearMask) override
    {
        channel_.set_flags(setMask, clearMask);
        return S_OK;
    }
    // The stand-in sends nothing about its items: what is handed over is not kept.
    HRESULT SetObject(IUnknown*) override { return S_OK; }
    HRESULT GetDataObject(IUnknown** data) override
    {
        if (data == nullptr) return E_POINTER;
        *data = static_cast<IChannelItem*>(this);
        AddRef();
        return S_OK;
    }
    // A recorded channel keeps nothing computed.
    HRESULT Reset() override { return S_OK; }

private:
    // Owns the document that channel_ refers into, so the reference stays valid for as long as the
    // host keeps the item.
    const std::shared_ptr<kymora::Document> document_;
    Channel& channel_;
};

// A virtual channel of the document's engine: a two-value message about it installs its first
// text as the channel's expression.
class VirtualChannelItem final : public CountedObject<IDataSource> {
public:
    VirtualChannelItem(HostDocument* owner, std::size_t index) : owner_(owner), index_(index) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = iid == IID_IUnknown || iid == IID_IDataSource ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    HRESULT SetObject(IUnknown* message) override
    {
        ValuePairContent content;
        // A message that is not a value pair is refused before the engine is touched, and an
        // earlier refusal of this channel stays recorded.
        if (!value_pair_content(message, content)) return E_INVALIDARG;
        try {
            owner_->engine().set_expression(index_, content.first_text);
        } catch (const calc::ExpressionError& error) {
            // The refused text is kept with the error, so that refusal() can report it and
            // install_refused_expressions() can try it again. The host itself sees only
            // E_INVALIDARG.
            owner_->set_refusal(index_, HostDocument::Refusal{error.text(), content.first_text});
            return E_INVALIDARG;
        }
        // A successful install clears an older refusal; otherwise a later retry would put the
        // outdated expression back over this one.
        owner_->set_refusal(index_, std::nullopt);
        return S_OK;
    }
    HRESULT GetDataObject(IUnknown**) override { return E_NOTIMPL; }
    // The engine keeps nothing computed for a channel between reads.
    HRESULT Reset() override { return S_OK; }

private:
    // A counted reference: the host may keep the item after dropping the document, and SetObject
    // still needs the engine.
    ComPtr<HostDocument> owner_;
    const std::size_t index_;
};

// The list of dependent channels that GetChannelDependencies hands out. It is a fixed copy, so
// channels added or removed later do not change it. Callers receive it already typed, and
// QueryInterface answers IUnknown alone.
class ChannelIndexList final : public CountedObject<IChannelIndexList> {
public:
    explicit ChannelIndexList(std::vector<LONG> channels) : channels_(std::move(channels)) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = iid == IID_IUnknown ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    HRESULT GetCount(LONG* count) override
    {
        if (count == nullptr) return E_POINTER;
        *count = static_cast<LONG>(channels_.size());
        return S_OK;
    }
    HRESULT GetChannel(LONG position, LONG* channel) override
    {
        if (channel == nullptr) return E_POINTER;
        // The negative test must come first: the cast would turn -1 into a huge position. With
        // three channels, positions 0 to 2 pass and 3 is refused.
        if (position < 0 || static_cast<std::size_t>(position) >= channels_.size()) return E_INVALIDARG;
        *channel = channels_[static_cast<std::size_t>(position)];
        return S_OK;
    }

private:
    const std::vector<LONG> channels_;
};

// A token for one record: it holds no data, only which document made it and the record's index.
// GetTickCount recognises it through the private IID_HostRecordItem and can then cast back to this
// class.
class RecordItem final : public CountedObject<IUnknown> {
public:
    RecordItem(const HostDocument* owner, LONG index) : owner(owner), index(index) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = iid == IID_IUnknown || iid == IID_HostRecordItem ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    // Not counted, so the item does not keep the document alive. GetTickCount only compares the
    // pointer with its own address and does not follow it.
    const HostDocument* const owner;
    const LONG index;
};

// An unchanging copy of a record range, built by HostDocument::range and read back through Read
// with the same HostRangeCode.
class RangeObject final : public CountedObject<IHostRangeObject> {
public:
    explicit RangeObject(HostRangeRecord range) : range_(range) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = iid == IID_IUnknown ? this : nullptr;
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    HRESULT Read(ULONG code, HostRangeRecord* range) override
    {
        if (range == nullptr) return E_POINTER;
        if (code != HostRangeCode) return E_INVALIDARG;
        *range = range_;
        return S_OK;
    }

private:
    const HostRangeRecord range_;
};

// Makes an Object and gives the caller its IUnknown with one reference. *out is null after every
// failure past the first check. Allocation failure is reported as E_OUTOFMEMORY, since an
// exception must not cross into the host from new itself.
template <class Object, class... Arguments>
HRESULT hand_out(IUnknown** out, Arguments&&... arguments)
{
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    Object* made = new (std::nothrow) Object(std::forward<Arguments>(arguments)...);
    if (made == nullptr) return E_OUTOFMEMORY;
    // A temporary reference holds the object during QueryInterface. After the Release below, only
    // the reference taken for the caller remains; had the query failed, that Release would drop
    // the last one.
    made->AddRef();
    const HRESULT result = made->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(out));
    made->Release();
    return result;
}

// Writes a count as a LONG, limited to 2147483647 so that a larger size cannot turn negative.
HRESULT count_out(LONG* out, std::size_t count)
{
    if (out == nullptr) return E_POINTER;
    *out = static_cast<LONG>(std::min<std::size_t>(count, std::numeric_limits<LONG>::max()));
    return S_OK;
}

}  // namespace

ComPtr<HostDocument> HostDocument::create(std::shared_ptr<kymora::Document> document)
{
    return ComPtr<HostDocument>(new HostDocument(std::move(document)));
}

// Listens to the current sampler on behalf of the document and passes its events to
// tell_documents. It is a separate object, owned through sampling_relay_, so that being attached
// to a sampler does not add a reference to the document and keep it alive in a cycle.
class HostDocument::SamplingRelay final : public IObserver {
public:
    explicit SamplingRelay(HostDocument& owner) : owner_(owner) {}
    // Detaches before the memory goes, so the sampler is not left holding a pointer to a dead
    // observer.
    ~SamplingRelay() { follow(nullptr); }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = iid == IID_IUnknown || iid == IID_IObserver ? static_cast<IObserver*>(this) : nullptr;
        // No AddRef is needed on success, because the count here is fixed and the owner alone
        // decides when the relay ends.
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    // Lives as long as its document.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT OnAttached(ISubject* subject) override
    {
        // An index for which framework_message_id gives 0 has no message to subscribe to and is
        // skipped.
        for (const ULONG index : {0u, 1u, 15u, 16u})
            if (const ULONG id = framework_message_id(HostMsgGUID_4EC14960, index)) subject->Subscribe(this, id, 0);
        return S_OK;
    }
    HRESULT OnEvent(ISubject* source, ULONG id, ULONG, const void* payload) override
    {
        owner_.tell_documents(source, id, payload);
        return S_OK;
    }

    // Leaves the sampler followed so far, then attaches to the new one if it offers ISubject. Null
    // only detaches. subject_ holds a reference, so the old subject is still alive when Detach is
    // called, even if the document has already let its sampler go.
    void follow(IHostSampler* sampler)
    {
        if (subject_) subject_->Detach(this);
        subject_ = nullptr;
        if (sampler != nullptr &&
            SUCCEEDED(sampler->QueryInterface(IID_ISubject, reinterpret_cast<void**>(subject_.ReleaseAndGetAddressOf()))))
            subject_->Attach(this);
    }

private:
    HostDocument& owner_;
    ComPtr<ISubject> subject_;
};

// The engine is built on *document_, so document_ must be initialised first; the declaration order
// in the class decides this, not the order written here.
HostDocument::HostDocument(std::shared_ptr<kymora::Document> document)
    : document_(std::move(document)),
      engine_(std::make_unique<calc::CalcDocument>(*document_)),
      window_(create_host_window(L"host document"))
{
    // Attach takes over the reference that came with the new object; assigning it would add a
    // second one that nobody releases.
    data_.Attach(calc::create_document_data(*engine_));
    // Registers this object under the engine's context number, the one GetCalcContext reports. It
    // comes last, when the engine and its data exist. The destructor must withdraw the same
    // context.
    calc_contexts().stand_behind(engine_->context(), static_cast<IDataDocument*>(this));
}

// The order matters. The sampler is stopped and the relay detached first, so no event arrives
// during teardown. The context is withdrawn next, so it no longer leads to a dying document. Child
// data and data_ go while engine_ still exists, as members are destroyed only after this body.
HostDocument::~HostDocument()
{
    set_sampler(nullptr);
    sampling_relay_.reset();
    calc_contexts().withdraw(engine_->context());
    // The child data may hold calculations of the engine.
    child_data_.clear();
    data_.Reset();
    DestroyWindow(window_);
}

// Branches that return directly pass the query to a part, whose own QueryInterface does the
// counting; the others set *object and share the AddRef at the end. Adding a reference here for a
// delegated query would leak the document. IHostSamplingControls is available only while a sampler
// is set, so the answer to it can change over time.
HRESULT HostDocument::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IVazorDocument)
        *object = static_cast<IVazorDocument*>(this);
    else if (iid == IID_IDataDocument)
        *object = static_cast<IDataDocument*>(this);
    else if (iid == IID_IDocumentCalc)
        *object = static_cast<IDocumentCalc*>(this);
    else if (iid == IID_IDocumentData)
        return data_->QueryInterface(iid, object);
    else if (iid == IID_IChannelContainer)
        *object = static_cast<IChannelContainer*>(this);
    else if (iid == IID_IHostSampling)
        *object = static_cast<IHostSampling*>(this);
    else if (iid == IID_IMOXWindowService || iid == IID_IMOXFrameworkPart)
        *object = static_cast<IMOXWindowService*>(this);
    else if (iid == IID_IHostSamplingUnits)
        *object = static_cast<IHostSamplingUnits*>(this);
    else if (iid == IID_IHostDocumentObject)
        *object = static_cast<IHostDocumentObject*>(this);
    else if (iid == IID_IHostDocumentName)
        *object = static_cast<IHostDocumentName*>(this);
    else if (iid == IID_IOnlineDataService)
        return online_.QueryInterface(iid, object);
    else if (iid == IID_IDocumentSampling)
        return sampling_.QueryInterface(iid, object);
    else if (iid == IID_IVazorDataProvider)
        *object = static_cast<IVazorDataProvider*>(this);
    else if (iid == IID_IHostTestObject)
        return data_object_.QueryInterface(iid, object);
    else if (iid == IID_IHostViewNode)
        return views_->QueryInterface(iid, object);
    else if (iid == IID_IPreviewChannelSource)
        *object = static_cast<IPreviewChannelSource*>(this);
    else if (iid == IID_IHostSamplingControls && sampler_)
        return sampler_->QueryInterface(iid, object);
    else
        *object = nullptr;
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG HostDocument::AddRef()
{
    return ++references_;
}

ULONG HostDocument::Release()
{
    // The count left is copied first, because references_ no longer exists once the object has
    // deleted itself.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

// Makes a new HostPart on each call, so two calls give different objects. The same holds for the
// other parts made with HostPart.
HRESULT HostDocument::GetPart8(IUnknown** object)
{
    return hand_out<HostPart>(object, IID_IVazorDocumentPart8);
}

// Unlike the HostPart getters, this hands out the document's own data_object_ member, the same one
// QueryInterface gives for IID_IHostTestObject.
HRESULT HostDocument::GetItem16(IUnknown** item)
{
    if (item == nullptr) return E_POINTER;
    return data_object_.QueryInterface(IID_IHostTestObject, reinterpret_cast<void**>(item));
}

HRESULT HostDocument::GetPart21(IUnknown** object)
{
    return hand_out<HostPart>(object, IID_IVazorDocumentPart21);
}

HRESULT HostDocument::GetPart50(IUnknown** object)
{
    return hand_out<HostPart>(object, IID_IUnknown);
}

HRESULT HostDocument::GetPart51(IUnknown** object)
{
    return hand_out<HostPart>(object, IID_IUnknown);
}

HRESULT HostDocument::GetPart52(IUnknown** object)
{
    return make_channel_source(document_, object);
}

HRESULT HostDocument::GetPart65(ULONG, IUnknown** object)
{
    return make_selection(document_, selection_listener_, object);
}

HRESULT HostDocument::GetChannelCount(LONG* count)
{
    return count_out(count, document_->channel_count());
}

// Chooses between channels and records. An index from VirtualChannelBase upward means a virtual
// channel whatever the kind; below it, ChannelItemKind gives a recorded channel and every other
// kind a record. A negative channel index becomes a very large unsigned number in the cast and is
// refused by FindChannel.
HRESULT HostDocument::GetItem(LONG index, ULONG kind, IUnknown** item)
{
    if (item == nullptr) return E_POINTER;
    *item = nullptr;
    if (kind == ChannelItemKind || index >= static_cast<LONG>(calc::VirtualChannelBase))
        return FindChannel(CalcChannelRef{static_cast<std::uint32_t>(index), 0}, item);
    return GetRecord(index, item);
}

HRESULT HostDocument::GetRecordCount(LONG* count)
{
    return count_out(count, document_->record_count());
}

HRESULT HostDocument::GetCount(ULONG kind, LONG* count)
{
    if (kind == ChannelItemKind) return count_out(count, document_->channel_count());
    // While the engine samples, the last record is not counted for this kind: with 5 records the
    // answer is 4. The test for at least one record keeps 0 - 1 from wrapping to a huge count.
    if (kind == SampledRecordKind && engine_->sampling() && document_->record_count() > 0)
        return count_out(count, document_->record_count() - 1);
    return count_out(count, document_->record_count());
}

bool HostDocument::is_record(LONG index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < document_->record_count();
}

bool HostDocument::is_channel(LONG index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < document_->channel_count();
}

HRESULT HostDocument::record_units(LONG record, LONG channel, IUnknown** units)
{
    if (units == nullptr) return E_POINTER;
    *units = nullptr;
    // LastRecord is replaced by the index of the last record. In a document without records that
    // gives -1, which is_record refuses below.
    if (record == LastRecord) record = static_cast<LONG>(document_->record_count()) - 1;
    if (!is_record(record) || !is_channel(channel)) return E_INVALIDARG;
    const RecordChannel& part =
        document_->record(static_cast<std::size_t>(record)).channel(static_cast<std::size_t>(channel));
    return calc::make_units(calc::units_of(part), IID_IUnknown, reinterpret_cast<void**>(units));
}

// Builds a range of whole records: from tick 0 of the start record to the length of the end
// record. For records 1 to 3, with record 3 being 4000 ticks long, it holds 1, 0, 3, 4000. Start
// and end may be the same record, but a reversed pair is refused.
HRESULT HostDocument::range(ULONG code, LONG start, LONG end, IUnknown** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (code != HostRangeCode || !is_record(start) || !is_record(end) || end < start)
        return E_INVALIDARG;
    // Lengths are 64-bit in the document and LONG in the range record, so a longer one is cut to
    // the largest LONG.
    const auto length = document_->record_length(static_cast<std::size_t>(end));
    const HostRangeRecord whole{
        start, 0, end,
        static_cast<LONG>(std::min<std::int64_t>(length, std::numeric_limits<LONG>::max()))};
    return hand_out<RangeObject>(object, whole);
}

// The code decides what the two numbers mean. For UnitsObjectCode, start is a record and end a
// channel; only in the last case are they the first and last record of a range.
HRESULT HostDocument::GetRangeObject(ULONG code, LONG start, LONG end, IUnknown** object)
{
    if (code == ChannelObjectCode) return make_channel_object(*document_, start, end, object);
    if (code == UnitsObjectCode) return record_units(start, end, object);
    return range(code, start, end, object);
}

HRESULT HostDocument::GetRecord(LONG index, IUnknown** record)
{
    if (record == nullptr) return E_POINTER;
    *record = nullptr;
    if (!is_record(index)) return E_INVALIDARG;
    // The item carries this document's address, so another document's GetTickCount refuses it.
    return hand_out<RecordItem>(record, this, index);
}

HRESULT HostDocument::GetRangeObject2(ULONG code, LONG start, LONG end, IUnknown** object)
{
    return range(code, start, end, object);
}

// Asks the same question as range, but a failure other than a null pointer becomes S_FALSE, which
// still passes SUCCEEDED. A caller must therefore compare with S_OK or look at *object, which is
// then null.
HRESULT HostDocument::TestRange(ULONG code, LONG start, LONG end, IUnknown** object)
{
    const HRESULT result = range(code, start, end, object);
    return result == E_POINTER || SUCCEEDED(result) ? result : S_FALSE;
}

// Gives the length of the record that an item from GetRecord stands for. The channel must exist
// but does not affect the result, as the length belongs to the record.
HRESULT HostDocument::GetTickCount(IUnknown* record, LONG channel, ULONG, LONG* ticks)
{
    if (ticks == nullptr) return E_POINTER;
    *ticks = 0;
    void* found = nullptr;
    if (record == nullptr || FAILED(record->QueryInterface(IID_HostRecordItem, &found)))
        return E_INVALIDARG;
    // The cast is allowed only because the query for IID_HostRecordItem succeeded; RecordItem is
    // the class here that answers that id. The pointer goes back through IUnknown, the way the
    // item gave it out.
    auto* own = static_cast<RecordItem*>(static_cast<IUnknown*>(found));
    const bool ours = own->owner == this && is_record(own->index) && channel >= 0 &&
                      static_cast<std::size_t>(channel) < document_->channel_count();
    // The index is copied before Release, which may destroy the item if the caller's reference is
    // not what keeps it alive.
    const LONG index = own->index;
    own->Release();
    if (!ours) return E_INVALIDARG;
    return GetRecordLength(index, ticks);
}

// Collects each virtual channel that reads the source directly or through others. With virtual
// channel 0 reading 1, and 1 reading recorded channel 2, a query for 2 finds 1 in the first pass
// and 0 in the second; a third pass adds nothing and ends the search. The first list stays null.
// The second lists channels in the order found, not by number.
HRESULT HostDocument::GetChannelDependencies(ULONG, LONG sourceIndex, ULONG, ULONG, IChannelIndexList** first,
                                             IChannelIndexList** second)
{
    if (first == nullptr || second == nullptr) return E_POINTER;
    *first = nullptr;
    *second = nullptr;
    // Recorded channels read nothing: only calculations depend on a channel, directly or
    // through other calculations.
    std::vector<LONG> virtuals;
    const auto base = static_cast<LONG>(calc::VirtualChannelBase);
    const auto holds = [](const auto& values, auto value) {
        return std::ranges::find(values, value) != values.end();
    };
    // The engine keeps dependencies on recorded and on virtual channels apart, the latter counted
    // from 0. A reference from base upward is therefore reduced by base before it is looked up.
    const auto reads = [&](std::size_t channel, LONG reference) {
        if (reference < base) return holds(engine_->channel_dependencies(channel), int{reference});
        return holds(engine_->virtual_channel_dependencies(channel), static_cast<std::size_t>(reference - base));
    };
    // Repeats until a whole pass adds nothing. Each further pass needs at least one new channel,
    // and a channel is added only once, so the loop ends even if calculations refer to each other
    // in a circle.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t channel = 0; channel < engine_->virtual_channel_count(); ++channel) {
            const LONG reference = base + static_cast<LONG>(channel);
            // The source is not listed as its own dependent, and a channel already found is not
            // added twice.
            if (reference == sourceIndex || holds(virtuals, reference)) continue;
            const bool dependent = reads(channel, sourceIndex) ||
                                   std::ranges::any_of(virtuals, [&](LONG v) { return reads(channel, v); });
            if (!dependent) continue;
            virtuals.push_back(reference);
            grew = true;
        }
    }
    // A null list is an empty one.
    if (!virtuals.empty()) {
        *second = new ChannelIndexList(std::move(virtuals));
        (*second)->AddRef();
    }
    return S_OK;
}

// Files the data under the type id it reports itself; an entry already there for that id is
// replaced. Data without IVazorDataChildData, or whose GetTypeId fails, is refused and nothing
// changes.
HRESULT HostDocument::SetChildData(ULONG, IUnknown* data)
{
    ComPtr<IVazorDataChildData> child;
    ULONG typeId = 0;
    if (data == nullptr ||
        FAILED(data->QueryInterface(IID_IVazorDataChildData, reinterpret_cast<void**>(child.ReleaseAndGetAddressOf()))) ||
        FAILED(child->GetTypeId(&typeId)))
        return E_INVALIDARG;
    // The pointer is kept as it was passed, not the queried interface, because RemoveChildData
    // compares with it. The caller must remove with the same pointer.
    set_child_data(typeId, data);
    return S_OK;
}

HRESULT HostDocument::RemoveChildData(ULONG, IUnknown* data)
{
    for (auto kept = child_data_.begin(); kept != child_data_.end(); ++kept) {
        if (kept->second.Get() != data) continue;
        // Erasing invalidates the iterator, so the loop must be left at once. It also releases the
        // reference held here.
        child_data_.erase(kept);
        return S_OK;
    }
    return S_FALSE;
}

// Only a change across all records is supported; any other scope is refused before the units are
// looked at.
HRESULT HostDocument::SetChannelUnits(ULONG, ULONG, LONG channel, ULONG scope, IUnknown* units)
{
    return scope == UnitsEveryRecord ? set_channel_units(channel, units) : E_INVALIDARG;
}

HRESULT HostDocument::GetChannelTitle(LONG channel, ULONG, IVSKString** title)
{
    if (title == nullptr) return E_POINTER;
    *title = nullptr;
    // Virtual channels are tried first. The cast through ULONG gives a negative channel a large
    // positive index instead of one extended to 64 bits; it matches no virtual channel and is
    // refused by the range test that follows.
    if (const auto index = static_cast<std::size_t>(static_cast<ULONG>(channel));
        index >= calc::VirtualChannelBase && index - calc::VirtualChannelBase < engine_->virtual_channel_count()) {
        *title = calc::make_string(engine_->virtual_channel_title(index - calc::VirtualChannelBase).c_str());
        return S_OK;
    }
    if (channel < 0 || static_cast<std::size_t>(channel) >= document_->channel_count())
        return E_INVALIDARG;
    *title = calc::make_string(document_->channel(static_cast<std::size_t>(channel)).title().c_str());
    return S_OK;
}

// Nothing is redrawn here; the request is only counted in view_updates_.
HRESULT HostDocument::UpdateViews(ULONG)
{
    ++view_updates_;
    return S_OK;
}

HRESULT HostDocument::GetCalcContext(ULONG* context)
{
    if (context == nullptr) return E_POINTER;
    *context = engine_->context();
    return S_OK;
}

HRESULT HostDocument::GetRecordLength(LONG record, LONG* ticks)
{
    if (ticks == nullptr) return E_POINTER;
    *ticks = 0;
    if (!is_record(record)) return E_INVALIDARG;
    const auto length = document_->record_length(static_cast<std::size_t>(record));
    *ticks = static_cast<LONG>(std::min<std::int64_t>(length, std::numeric_limits<LONG>::max()));
    return S_OK;
}

HRESULT HostDocument::GetRecordTiming(LONG record, double* tickPeriod)
{
    if (tickPeriod == nullptr) return E_POINTER;
    *tickPeriod = 0;
    if (!is_record(record)) return E_INVALIDARG;
    *tickPeriod = document_->record(static_cast<std::size_t>(record)).tick_period();
    return S_OK;
}

// The tick period depends on the record alone, so the other arguments are ignored and the rules of
// GetRecordTiming apply.
HRESULT HostDocument::DescribeSource(ULONG, LONG record, IUnknown*, double* tickPeriod)
{
    return GetRecordTiming(record, tickPeriod);
}

HRESULT HostDocument::GetChildDataContainer(IChildDataContainer** container)
{
    if (container == nullptr) return E_POINTER;
    *container = this;
    AddRef();
    return S_OK;
}

HRESULT HostDocument::GetChannelContainer(IChannelContainer** container)
{
    if (container == nullptr) return E_POINTER;
    *container = this;
    AddRef();
    return S_OK;
}

HRESULT HostDocument::GetDataEnd(LONG* tick, LONG* record)
{
    if (tick == nullptr || record == nullptr) return E_POINTER;
    // An unset end position gives E_FAIL and leaves both outputs as the caller had them.
    const Position end = document_->end_of_data();
    if (!end.is_set()) return E_FAIL;
    *tick = end.tick;
    *record = end.record;
    return S_OK;
}

// Recorded channels are matched first, by their plain index, then virtual ones by their distance
// from VirtualChannelBase. The index VirtualChannelBase + 2 is virtual channel 2, and an index
// between the two groups is refused.
HRESULT HostDocument::FindChannel(const CalcChannelRef& channel, IUnknown** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (channel.index < document_->channel_count())
        return hand_out<ChannelItem>(object, document_, static_cast<std::size_t>(channel.index));
    // Below VirtualChannelBase this difference means nothing, so the next line tests the index
    // itself before relying on it.
    const std::size_t virtualIndex = channel.index - calc::VirtualChannelBase;
    if (channel.index < calc::VirtualChannelBase || virtualIndex >= engine_->virtual_channel_count())
        return E_INVALIDARG;
    return hand_out<VirtualChannelItem>(object, this, virtualIndex);
}

HRESULT HostDocument::CreateVazorData(ULONG, IUnknown** source)
{
    if (source == nullptr) return E_POINTER;
    auto* made = new (std::nothrow) VazorDataSource(*this);
    *source = static_cast<IVazorTimelineSource*>(made);
    // A failed allocation has put null in *source, as casting a null pointer to a base gives null.
    if (made == nullptr) return E_OUTOFMEMORY;
    made->AddRef();
    return S_OK;
}

HRESULT HostDocument::GetBusyState(ULONG, WORD* busy)
{
    if (busy == nullptr) return E_POINTER;
    *busy = busy_ ? 0xFFFF : 0;
    return S_OK;
}

HRESULT HostDocument::GetSamplingState(ULONG, LONG, LONG* state)
{
    // Reports 1 if either the engine or the attached sampler is running; the two are independent,
    // and no sampler need be set.
    if (state == nullptr) return E_POINTER;
    *state = engine_->sampling() || (sampler_ && sampler_->running()) ? 1 : 0;
    return S_OK;
}

// Replaces the sampler and moves the relay to the new one. The old sampler is stopped first, even
// if the same one is passed again. Null leaves the document without a sampler, which is how the
// destructor uses it.
void HostDocument::set_sampler(Sampler* sampler)
{
    if (sampler_) sampler_->Stop(0);
    // The relay still holds its own reference to the old subject here, so it can detach from it in
    // the follow call below.
    sampler_ = ComPtr<Sampler>(sampler);
    if (!sampling_relay_) sampling_relay_ = std::make_unique<SamplingRelay>(*this);
    sampling_relay_->follow(sampler);
}

// The pointer leads into refusals_ and is valid only until that channel's entry is erased. Null
// means no refusal is recorded.
const HostDocument::Refusal* HostDocument::refusal(std::size_t virtualChannel) const
{
    const auto found = refusals_.find(virtualChannel);
    return found != refusals_.end() ? &found->second : nullptr;
}

// Tries each refused expression once more, for instance after something it refers to has become
// available. Those accepted leave the list and the rest stay for a later call. It is a single
// pass: an entry refused early is not retried when a later one succeeds.
void HostDocument::install_refused_expressions()
{
    for (auto refused = refusals_.begin(); refused != refusals_.end();) {
        try {
            engine_->set_expression(refused->first, refused->second.expression);
            // erase returns the next entry; incrementing the erased iterator instead would be
            // undefined.
            refused = refusals_.erase(refused);
        } catch (const calc::ExpressionError&) {
            ++refused;
        }
    }
}

// Returns false if there is no virtual channel or the engine throws std::logic_error; the recorded
// refusals are then unchanged.
bool HostDocument::remove_last_virtual_channel()
{
    if (engine_->virtual_channel_count() == 0) return false;
    const std::size_t last = engine_->virtual_channel_count() - 1;
    try {
        engine_->remove_last_virtual_channel();
    } catch (const std::logic_error&) {
        return false;
    }
    // The index is free again: with 3 channels, number 2 goes and the next one added becomes
    // number 2. Without this it would inherit the old refusal, and a retry would install the wrong
    // expression.
    refusals_.erase(last);
    return true;
}

HRESULT HostDocument::CreatePreviewChannels(ULONG kind, IPreviewChannels** channels)
{
    if (channels == nullptr) return E_POINTER;
    *channels = new (std::nothrow) PreviewChannels(*this, kind);
    if (*channels == nullptr) return E_OUTOFMEMORY;
    (*channels)->AddRef();
    return S_OK;
}

// std::nullopt clears the channel's refusal; a value replaces an earlier one, so at most one is
// kept per channel.
void HostDocument::set_refusal(std::size_t virtualChannel, std::optional<Refusal> refusal)
{
    if (refusal)
        refusals_.insert_or_assign(virtualChannel, std::move(*refusal));
    else
        refusals_.erase(virtualChannel);
}

// Registers the document that tell_documents will inform for this type. One is kept per type id,
// and null removes it.
void HostDocument::set_document_of_type(ULONG typeId, IUnknown* document)
{
    if (document == nullptr)
        documents_of_type_.erase(typeId);
    else
        documents_of_type_[typeId] = document;
}

ComPtr<IUnknown> HostDocument::document_of_type(ULONG typeId) const
{
    const auto found = documents_of_type_.find(typeId);
    return ComPtr<IUnknown>(found != documents_of_type_.end() ? found->second : nullptr);
}

// An unknown type id is no error: the result is S_FALSE with null in *data, so SUCCEEDED alone
// does not prove there is data.
HRESULT HostDocument::GetChildData(ULONG, ULONG typeId, IUnknown** data)
{
    if (data == nullptr) return E_POINTER;
    *data = nullptr;
    const auto found = child_data_.find(typeId);
    if (found == child_data_.end()) return S_FALSE;
    *data = found->second.Get();
    (*data)->AddRef();
    return S_OK;
}

HRESULT HostDocument::GetWindowHandle(HWND* window)
{
    if (window == nullptr) return E_POINTER;
    *window = window_;
    return S_OK;
}

HRESULT HostDocument::GetApplicationObject(IUnknown** application)
{
    if (application == nullptr) return E_POINTER;
    *application = application_object();
    (*application)->AddRef();
    return S_OK;
}

HRESULT HostDocument::GetHostDocument(IHostDocumentObject** document)
{
    if (document == nullptr) return E_POINTER;
    *document = this;
    AddRef();
    return S_OK;
}

// Answers two keys, each a registered class id in the upper 16 bits with zeros below: class id
// 0x0012 gives key 0x00120000. An object that does not exist, or a key not known here, gives
// S_FALSE and null.
HRESULT HostDocument::GetKeyedObject(ULONG key, LONG create, IUnknown** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    const ULONG analysisManagerKey = ULONG{calc::CalcRegistry::instance().class_id(AnalysisManagerKeyGUID)} << 16;
    if (key == analysisManagerKey && analysis_manager_) {
        *object = analysis_manager_.Get();
        (*object)->AddRef();
        return S_OK;
    }
    const ULONG davoRazKey = ULONG{calc::CalcRegistry::instance().class_id(DavoRazKeyGUID)} << 16;
    if (key != davoRazKey) return S_FALSE;
    // The sheet is made on the first request with a nonzero create and kept, so later calls return
    // the same object. With create at 0 the call only asks whether it exists.
    if (!davo_raz_ && create != 0) davo_raz_.Attach(new DavoRazSheet);
    if (!davo_raz_) return S_FALSE;
    *object = davo_raz_.Get();
    (*object)->AddRef();
    return S_OK;
}

HRESULT HostDocument::GetName(BSTR* name)
{
    if (name == nullptr) return E_POINTER;
    ++name_requests_;
    // The string passed in is freed before being replaced, so *name must hold null or a valid BSTR
    // on entry, never an uninitialised value. SysFreeString accepts null.
    SysFreeString(*name);
    *name = name_.empty() ? nullptr : SysAllocString(name_.c_str());
    return S_OK;
}

HRESULT HostDocument::GetSamplingChannelUnits(ULONG, LONG channel, IUnknown** units)
{
    if (units == nullptr) return E_POINTER;
    *units = nullptr;
    if (!is_channel(channel)) return E_INVALIDARG;
    return calc::make_units(channel_units(*document_, static_cast<std::size_t>(channel)), IID_IUnknown,
                            reinterpret_cast<void**>(units));
}

// Applies the units to the channel in all records and then tells the registered documents. The
// units must be ones that describe_units can describe, and both checks come before the first
// record is changed, so a refusal leaves the calibration as it was.
HRESULT HostDocument::set_channel_units(LONG channel, IUnknown* units)
{
    const calc::UnitsDescription* description = calc::describe_units(units);
    if (description == nullptr || !is_channel(channel)) return E_INVALIDARG;
    for (std::size_t record = 0; record < document_->record_count(); ++record)
        calc::apply_units(*description,
                          document_->record(record).channel(static_cast<std::size_t>(channel)));
    // The message payload: for channel 2 in a document of 3 records it holds 2, 0, 2. It lives on
    // the stack, so a receiver must copy what it wants to keep after the call.
    const struct {
        LONG channel;
        LONG firstRecord;
        LONG lastRecord;
    } changed{channel, 0, static_cast<LONG>(document_->record_count()) - 1};
    // Sent after the records have changed, so that a receiver reading back sees the new units.
    // There is no sending subject, hence the null source.
    if (const ULONG id = framework_message_id(HostMsgGUID_3A7D80F0, ChannelCalibrationChanged))
        tell_documents(nullptr, id, &changed);
    return S_OK;
}

// Passes a message to each registered document in two ways: to the document itself as IObserver,
// and through its ISubject to whatever has subscribed there. A document offering neither is passed
// over. The source may be null.
void HostDocument::tell_documents(ISubject* source, ULONG id, const void* payload)
{
    // A document told may let itself go; each is held while it hears.
    std::vector<ComPtr<IUnknown>> documents;
    // Copying the list first also lets a receiver call set_document_of_type while it handles the
    // message, without disturbing the loop below.
    for (const auto& [type, document] : documents_of_type_) documents.emplace_back(document);
    for (const ComPtr<IUnknown>& document : documents) {
        ComPtr<IObserver> observer;
        if (SUCCEEDED(document->QueryInterface(IID_IObserver, reinterpret_cast<void**>(observer.ReleaseAndGetAddressOf()))))
            observer->OnEvent(source, id, 0, payload);
        ComPtr<ISubject> views;
        if (SUCCEEDED(document->QueryInterface(IID_ISubject, reinterpret_cast<void**>(views.ReleaseAndGetAddressOf()))))
            views->Notify(id, payload);
    }
}

// Keeps a counted reference under the type id, in place of an earlier one. Null removes the entry,
// so the map holds no null pointers and GetChildData can call AddRef on what it finds.
void HostDocument::set_child_data(ULONG typeId, IUnknown* data)
{
    if (data == nullptr)
        child_data_.erase(typeId);
    else
        child_data_[typeId] = ComPtr<IUnknown>(data);
}

}  // namespace kymora::hostobjects

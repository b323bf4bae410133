/*
 * Holds channels whose values come from an expression, makes them, and evaluates expressions over
 * a document's records. A calculation sets the expression, source and scale on a channel;
 * UpdateChannel then reads them back through IHostCalcChannelState, runs the expression in the
 * document's engine and stores the results by record as 16-bit counts, so the setters have to come
 * first. UpdateChannel and GetValueRange share one walk over the engine's events, ForEachEvent,
 * and differ in what they do with each event. The factory and the calculation class are single
 * objects that are never deleted, while the context is reference counted and shares its count with
 * its window service.
 */
#include "kymora/hostobjects/calculated_channel.h"

#include "kymora/calc/calc_document.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/calc/document_data.h"
#include "kymora/calc/expression_error.h"
#include "kymora/calc/units_object.h"
#include "kymora/document.h"
#include "kymora/hostobjects/channel_formula.h"
#include "kymora/hostobjects/host_document.h"
#include "platform/com/bstr.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <new>

namespace kymora::hostobjects {
namespace {

// The first 16 bytes of an event record: tick at offset 0, fraction at 4, value at 8. Records are
// copied into it byte for byte, so the order and sizes of these fields must stay as the streams
// write them.
struct EventHead {
    std::int32_t tick;
    float fraction;
    double value;
};

// Calls `take` for every event of the expression in each record of [first, last]; false when
// the engine refuses the expression or its stream gives no event records.
bool ForEachEvent(HostDocument& document, const std::wstring& expression, LONG first, LONG last,
                  const std::function<void(LONG record, const EventHead&)>& take)
{
    calc::CalcDocument& engine = document.engine();
    // The expression is bound once and the plan opened anew for each record; the shared pointer
    // keeps the plan alive through the whole walk.
    std::shared_ptr<const calc::CalcPlan> plan;
    try {
        plan = engine.bind(expression).plan;
    } catch (const calc::ExpressionError&) {
        return false;
    }
    const auto records = static_cast<LONG>(document.document().record_count());
    // The range is inclusive and cut to the records that exist: with 3 records, -1 to 5 visits 0,
    // 1 and 2. An empty document visits none and still answers true if the expression binds.
    for (LONG record = std::max<LONG>(first, 0); record <= last && record < records; ++record) {
        ComPtr<IEnumEventEx> events;
        try {
            engine.open(*plan, static_cast<std::size_t>(record))
                ->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(events.ReleaseAndGetAddressOf()));
        } catch (const std::exception&) {
            // Events of earlier records have already gone to `take` by now, so a caller must
            // discard what it gathered when the answer is false.
            return false;
        }
        ULONG size = 0;
        // The record size is the stream's own and may exceed the head; a smaller one would make
        // the copy below read beyond the record.
        if (!events || FAILED(events->GetRecordSize(&size)) || size < sizeof(EventHead)) return false;
        std::vector<std::byte> buffer(std::size_t{size} * 64);
        for (;;) {
            ULONG count = 0;
            LONG position = 0;
            const HRESULT result =
                events->Next(static_cast<ULONG>(buffer.size()), CalcEndTick, buffer.data(), &count, &position);
            // The events are taken before the result is looked at, because the call that reports
            // the end may still deliver some.
            for (ULONG i = 0; i < count; ++i) {
                EventHead head;
                // Steps by the stream's record size, not by the head's: with 24-byte records,
                // event 2 starts at byte 48. Copying avoids relying on the buffer's alignment for
                // the double.
                std::memcpy(&head, buffer.data() + std::size_t{i} * size, sizeof head);
                take(record, head);
            }
            // An empty batch also ends the record, so a stream that keeps answering S_OK without
            // events cannot loop forever.
            if (result != S_OK || count == 0) break;
        }
    }
    return true;
}

// Turns a value into its stored count: the shift is added in the value's unit, before scaling.
// With 100 counts per unit and a shift of 0.5, 1.5 becomes 200. The value must be finite, which
// UpdateChannel checks before calling.
SHORT Count(double value, double countsPerUnit, double shift)
{
    const double count = std::nearbyint((value + shift) * countsPerUnit);
    // Clamped while still a double, since converting an out-of-range double to SHORT is undefined:
    // 400 at 100 counts per unit gives 40000 and is stored as 32767.
    return static_cast<SHORT>(std::clamp(count, -32768.0, 32767.0));
}

}  // namespace

// Keeps the two words, which GetWords gives back, and the evaluator; the class and the context are
// not kept.
HRESULT CalculatedChannel::Bind(IUnknown*, ULONG word1, ULONG word2, IUnknown*, IUnknown* evaluator)
{
    word1_ = word1;
    word2_ = word2;
    evaluator_ = ComPtr<IUnknown>(evaluator);
    return S_OK;
}

HRESULT CalculatedChannel::SetSource(LONG hasSource, const CalcChannelRef* source, double countsPerUnit, double shift)
{
    // A source needs both the flag and a reference; with either missing the stored reference is
    // reset, so none from an earlier call remains. The scale and shift are kept in both cases.
    has_source_ = hasSource != 0 && source != nullptr;
    source_ = has_source_ ? *source : CalcChannelRef{};
    counts_per_unit_ = countsPerUnit;
    shift_ = shift;
    return S_OK;
}

HRESULT CalculatedChannel::SetExpression(const wchar_t* text, ULONG)
{
    // Null is stored as an empty expression, so GetExpression has a string to copy whatever was
    // set.
    expression_ = text != nullptr ? text : L"";
    return S_OK;
}

HRESULT CalculatedChannel::GetExpression(BSTR* text)
{
    // The caller owns the string and frees it with SysFreeString, as UpdateChannel does.
    if (text == nullptr) return E_POINTER;
    *text = SysAllocString(expression_.c_str());
    return S_OK;
}

HRESULT CalculatedChannel::GetSource(CalcChannelRef* source, double* countsPerUnit, double* shift)
{
    // Each output is optional, and those given are filled even without a source; S_FALSE alone
    // tells the caller that there is none. UpdateChannel passes null for the reference because it
    // needs only the scale.
    if (source != nullptr) *source = source_;
    if (countsPerUnit != nullptr) *countsPerUnit = counts_per_unit_;
    if (shift != nullptr) *shift = shift_;
    return has_source_ ? S_OK : S_FALSE;
}

HRESULT CalculatedChannel::SetValues(LONG record, const CalcChannelValue* values, ULONG count)
{
    if (values == nullptr && count > 0) return E_POINTER;
    // Replaces the record's earlier values instead of adding to them; a count of 0 leaves the
    // record with an empty list.
    values_[record].assign(values, values + count);
    return S_OK;
}

HRESULT CalculatedChannel::GetValueCount(LONG record, ULONG* count)
{
    if (count == nullptr) return E_POINTER;
    // Looked up with find, since operator[] would add an empty entry for each record merely asked
    // about. A record never set counts 0 values.
    const auto found = values_.find(record);
    *count = found != values_.end() ? static_cast<ULONG>(found->second.size()) : 0;
    return S_OK;
}

HRESULT CalculatedChannel::GetValue(LONG record, ULONG index, CalcChannelValue* value)
{
    if (value == nullptr) return E_POINTER;
    const auto found = values_.find(record);
    if (found == values_.end() || index >= found->second.size()) return E_INVALIDARG;
    *value = found->second[index];
    return S_OK;
}

HRESULT CalculatedChannel::GetWords(ULONG* word1, ULONG* word2)
{
    if (word1 != nullptr) *word1 = word1_;
    if (word2 != nullptr) *word2 = word2_;
    return S_OK;
}

// Answers a plain pointer without taking a reference, and null for an interface the channel does
// not have.
IUnknown* CalculatedChannel::own_interface(REFIID iid)
{
    if (iid == IID_IHostCalcChannel) return static_cast<IHostCalcChannel*>(this);
    if (iid == IID_IHostCalcChannelState) return static_cast<IHostCalcChannelState*>(this);
    if (iid == IID_IHostCalculation) return static_cast<IHostCalculation*>(this);
    return nullptr;
}

HRESULT CalculatedChannelFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // An aggregating outer object must receive the inner object's own IUnknown, because the other
    // interfaces pass their identity on to the outer one.
    if (outer != nullptr && iid != IID_IUnknown) return E_INVALIDARG;
    IUnknown* inner = nullptr;
    const HRESULT made = make_partner<CalculatedChannel>(&inner, outer);
    if (FAILED(made)) return made;
    const HRESULT answer = inner->QueryInterface(iid, object);
    // Drops the reference held during creation. After a successful query the caller's reference
    // keeps the channel; after a failed one nothing does, and it goes away here.
    inner->Release();
    return answer;
}

CalculatedChannelFactory& calculated_channel_factory()
{
    // Allocated once and never deleted, so the reference stays valid for code that still runs
    // while the process shuts down.
    static CalculatedChannelFactory* const factory = new CalculatedChannelFactory;
    return *factory;
}

namespace {

// The registry's "constant" calculation, whose name and description this class gives as its own.
// It may be null, and the callers then answer E_FAIL.
ComPtr<ICalcEnumClass2> Constant()
{
    return calc::CalcRegistry::instance().find(std::wstring_view(L"constant"));
}

}  // namespace

HRESULT CalculatedChannelClass::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    // Answered here because the base is built for ICalcEnumClass2 alone. No reference is taken, as
    // this object's count is fixed at 1.
    if (iid == IID_IExpressionCheck) {
        *object = static_cast<IExpressionCheck*>(this);
        return S_OK;
    }
    return ProcessObject::QueryInterface(iid, object);
}

HRESULT CalculatedChannelClass::CheckExpression(IUnknown* document, CalcChannelRef channel, const wchar_t* expression,
                                                BSTR* baseUnit, LONG* prefixIndex)
{
    if (expression == nullptr || baseUnit == nullptr || prefixIndex == nullptr) return E_POINTER;
    // The document arrives as a bare IUnknown; one that is not a HostDocument, or is null, casts
    // to null and is refused below.
    auto* host = dynamic_cast<HostDocument*>(document);
    calc::CalcDocument* engine = host != nullptr ? &host->engine() : nullptr;
    // The lower bound is tested first so that the subtraction never goes below zero. With 2
    // virtual channels, only VirtualChannelBase and VirtualChannelBase + 1 pass.
    if (engine == nullptr || channel.index < calc::VirtualChannelBase ||
        channel.index - calc::VirtualChannelBase >= engine->virtual_channel_count())
        return E_INVALIDARG;
    std::optional<std::size_t> source;
    try {
        source = engine->events_channel(engine->check_expression(channel.index - calc::VirtualChannelBase, expression));
    } catch (const calc::ExpressionError&) {
        return E_INVALIDARG;
    }
    // The expression is valid but leads to no events channel, so there is no unit to report and
    // the outputs stay untouched.
    if (!source) return S_FALSE;
    const kymora::Document& recording = host->document();
    // Without a record there is no units description to read, so the unit comes from the channel
    // itself, with prefix index 1.
    if (recording.record_count() == 0) {
        *baseUnit = SysAllocString(recording.channel(*source).unit().c_str());
        *prefixIndex = 1;
        return S_OK;
    }
    // The first record speaks for the whole document. Its converted unit and prefix are used when
    // a conversion is set, otherwise the raw ones, and the two are always taken from the same
    // side.
    const calc::UnitsDescription units = calc::units_of(recording.record(0).channel(*source));
    *baseUnit = SysAllocString((units.conversion_set ? units.converted_unit : units.raw_unit).c_str());
    *prefixIndex = units.conversion_set ? units.converted_prefix : units.raw_prefix;
    return S_OK;
}

HRESULT CalculatedChannelClass::GetMessageId(ULONG* id)
{
    // The class id fills the high 16 bits and the low 16 bits stay 0: an id of 5 gives 0x00050000.
    if (id == nullptr) return E_POINTER;
    *id = ULONG{calc::CalcRegistry::instance().class_id(ChannelCalcMessageGUID)} << 16;
    return S_OK;
}

HRESULT CalculatedChannelClass::GetKindGuid(const GUID** kind)
{
    if (kind == nullptr) return E_POINTER;
    *kind = &CalcClassKindGuid;
    return S_OK;
}

HRESULT CalculatedChannelClass::GetNameBstr(BSTR* name)
{
    if (name == nullptr) return E_POINTER;
    // The string passed in is freed before it is replaced, so the caller must hand over null or a
    // BSTR it owns, not an uninitialised pointer.
    SysFreeString(*name);
    *name = SysAllocString(L"calculated channel");
    return S_OK;
}

HRESULT CalculatedChannelClass::IsKind(const GUID* kind)
{
    return kind != nullptr && *kind == CalcClassKindGuid ? S_OK : S_FALSE;
}

HRESULT CalculatedChannelClass::GetName(IVSKString** name)
{
    const auto constant = Constant();
    return constant ? constant->GetName(name) : E_FAIL;
}

HRESULT CalculatedChannelClass::GetDescription(IVSKString** description)
{
    const auto constant = Constant();
    return constant ? constant->GetDescription(description) : E_FAIL;
}

HRESULT CalculatedChannelClass::GetFlags(ULONG* flags)
{
    if (flags == nullptr) return E_POINTER;
    *flags = 0;
    return S_OK;
}

HRESULT CalculatedChannelClass::Reserved(ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, void** out)
{
    if (out != nullptr) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CalculatedChannelClass::CreateEnum(ULONG context, ICalcEnum** calculation)
{
    // The calculation gets this class and the context unchanged; what it evaluates is decided in
    // ChannelFormula.
    if (calculation == nullptr) return E_POINTER;
    *calculation = new (std::nothrow) ChannelFormula(this, context);
    return *calculation != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CalculatedChannelClass::CreateAggregatedEnum(IUnknown* outer, ULONG context, IUnknown** out)
{
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // Aggregation is refused, so beyond this point the call is CreateEnum with the result given as
    // IUnknown, null on failure.
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    ICalcEnum* calculation = nullptr;
    const HRESULT made = CreateEnum(context, &calculation);
    *out = calculation;
    return made;
}

CalculatedChannelClass& calculated_channel_class()
{
    static CalculatedChannelClass* const calculations = new CalculatedChannelClass;
    return *calculations;
}

// The document's window service, with the documents it keeps by type.
class ChannelCalcContext::WindowService final : public IMOXWindowService, public IHostObjectsByType {
public:
    explicit WindowService(ChannelCalcContext& context) : context_(context) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown || iid == IID_IMOXWindowService) *object = static_cast<IMOXWindowService*>(this);
        if (iid == IID_IHostObjectsByType) *object = static_cast<IHostObjectsByType*>(this);
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // The context owns this service and the service refers back to it without a reference of its
    // own. Counting on the context keeps both alive as long as a caller holds either.
    ULONG AddRef() override { return context_.AddRef(); }
    ULONG Release() override { return context_.Release(); }
    HRESULT GetWindowHandle(HWND* window) override { return context_.document_->GetWindowHandle(window); }
    HRESULT GetApplicationObject(IUnknown** application) override
    {
        return context_.document_->GetApplicationObject(application);
    }
    HRESULT GetObjectByType(ULONG typeId, IUnknown** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = context_.document_->document_of_type(typeId).Detach();
        // S_FALSE with a null object means that the host keeps no document of this type, which is
        // not an error. Detach passes the reference on to the caller.
        return *object != nullptr ? S_OK : S_FALSE;
    }

private:
    ChannelCalcContext& context_;
};

ComPtr<ChannelCalcContext> ChannelCalcContext::create(HostDocument& document)
{
    // The count starts at 0, so the reference of this ComPtr is the first.
    return ComPtr<ChannelCalcContext>(new ChannelCalcContext(document));
}

ChannelCalcContext::ChannelCalcContext(HostDocument& document)
    : document_(&document), window_service_(std::make_unique<WindowService>(*this))
{
}

// Defined here, where WindowService is complete, because the unique_ptr has to delete it.
ChannelCalcContext::~ChannelCalcContext() = default;

HRESULT ChannelCalcContext::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IChannelCalcContext) {
        *object = static_cast<IChannelCalcContext*>(this);
        AddRef();
        return S_OK;
    }
    // The service takes its reference on this context, so releasing the returned interface
    // balances it.
    if (iid == IID_IMOXWindowService) return window_service_->QueryInterface(iid, object);
    return E_NOINTERFACE;
}

ULONG ChannelCalcContext::AddRef() { return ++references_; }

ULONG ChannelCalcContext::Release()
{
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT ChannelCalcContext::GetHostDocument(IUnknown** document)
{
    if (document == nullptr) return E_POINTER;
    *document = static_cast<IVazorDocument*>(document_.Get());
    (*document)->AddRef();
    return S_OK;
}

HRESULT ChannelCalcContext::MakeConverter(const wchar_t* unitText, double scale, double offset, IUnknown** converter)
{
    calc::UnitsDescription units;
    units.converted_unit = unitText != nullptr ? unitText : L"";
    units.scale = scale;
    // The offset is given before scaling and stored after it: a scale of 0.5 with an offset of 3
    // stores 1.5.
    units.offset = scale * offset;
    units.conversion_set = true;
    return calc::make_units(std::move(units), IID_IUnknown, reinterpret_cast<void**>(converter));
}

HRESULT ChannelCalcContext::UpdateChannel(ULONG, ULONG, ULONG, IUnknown* channelState)
{
    ComPtr<IHostCalcChannelState> state;
    if (channelState == nullptr ||
        FAILED(channelState->QueryInterface(IID_IHostCalcChannelState,
                                            reinterpret_cast<void**>(state.ReleaseAndGetAddressOf()))))
        return E_INVALIDARG;
    BSTR text = nullptr;
    state->GetExpression(&text);
    const std::wstring expression = text != nullptr ? text : L"";
    SysFreeString(text);
    double countsPerUnit = 1.0, shift = 0.0;
    // Without a source the expression is not evaluated at all, and each record is given an empty
    // list below.
    const bool source = state->GetSource(nullptr, &countsPerUnit, &shift) == S_OK;
    const auto records = static_cast<LONG>(document_->document().record_count());
    // Everything is gathered before anything is stored, so an expression the engine refuses leaves
    // the channel's earlier values as they were.
    std::vector<std::vector<CalcChannelValue>> values(static_cast<std::size_t>(records));
    if (source && !ForEachEvent(*document_.Get(), expression, 0, records - 1, [&](LONG record, const EventHead& event) {
            // Infinities and NaN are dropped, since a NaN would pass through the clamp in Count
            // and has no 16-bit form.
            if (std::isfinite(event.value))
                values[static_cast<std::size_t>(record)].push_back(
                    {event.tick, event.fraction, Count(event.value, countsPerUnit, shift)});
        }))
        return E_INVALIDARG;
    for (LONG record = 0; record < records; ++record)
        state->SetValues(record, values[static_cast<std::size_t>(record)].data(),
                         static_cast<ULONG>(values[static_cast<std::size_t>(record)].size()));
    return S_OK;
}

HRESULT ChannelCalcContext::GetValueRange(const wchar_t* expression, LONG startRecord, LONG startTick, LONG endRecord,
                                          LONG endTick, float* bottom, float* top)
{
    if (expression == nullptr || bottom == nullptr || top == nullptr) return E_POINTER;
    // Starts as an empty range, low above high, so the first finite value sets both ends.
    double low = std::numeric_limits<double>::infinity(), high = -low;
    const bool read = ForEachEvent(*document_.Get(), expression, startRecord, endRecord,
                                   [&](LONG record, const EventHead& event) {
                                       // The ticks limit only the first and last record. From
                                       // record 1, tick 100 to record 3, tick 50, record 1 counts
                                       // from tick 100, record 2 in full, and record 3 up to tick
                                       // 49, as the end tick is excluded.
                                       if ((record == startRecord && event.tick < startTick) ||
                                           (record == endRecord && event.tick >= endTick) ||
                                           !std::isfinite(event.value))
                                           return;
                                       low = std::min(low, event.value);
                                       high = std::max(high, event.value);
                                   });
    // Still infinity against minus infinity if no event passed the filter, which is how an empty
    // range is told from a range of one value.
    if (!read || !(low <= high)) return E_FAIL;
    *bottom = static_cast<float>(low);
    *top = static_cast<float>(high);
    return S_OK;
}

}  // namespace kymora::hostobjects

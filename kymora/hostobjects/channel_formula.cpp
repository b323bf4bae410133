/*
 * Answers the host's calculation calls by handing them to a stream the document's engine opens for
 * the loaded expression. LoadSettings binds the text to a plan, Start opens that plan for a record
 * and asks the stream for its sample and event interfaces, and the reading methods forward to
 * whichever was kept. The plan's output kind decides which of the two stream interfaces the object
 * shows. Reading samples or events before Start, or after DetachSources, gives E_UNEXPECTED.
 */
#include "kymora/hostobjects/channel_formula.h"

#include "kymora/calc/calc_class_object.h"
#include "kymora/calc/calc_document.h"
#include "kymora/calc/calc_registry.h"
#include "kymora/calc/expression_error.h"
#include "kymora/hostobjects/host_document.h"
#include "kymora/hostobjects/services.h"

#include <exception>
#include <new>

namespace kymora::hostobjects {
namespace {

// A null object gives null as well, so callers can pass a stream that is not open yet.
template <class I>
ComPtr<I> query(IUnknown* object, REFIID iid)
{
    ComPtr<I> found;
    if (object == nullptr || FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(found.ReleaseAndGetAddressOf()))))
        return nullptr;
    return found;
}

// The host document behind a calculation context, without a reference: it stands behind the
// context only while it lives.
HostDocument* document_of(ULONG context)
{
    ComPtr<IUnknown> document;
    if (calc_contexts().GetDocument(context, document.ReleaseAndGetAddressOf()) != S_OK) return nullptr;
    // The cast gives null when the context stands for something other than a HostDocument, and
    // callers treat that as no document.
    return dynamic_cast<HostDocument*>(document.Get());
}

// The constant 0 of the engine's registry, started at the tick period.
ComPtr<IUnknown> zero(ULONG context, LONG record, double tickPeriod)
{
    const ComPtr<ICalcEnumClass2> constant = calc::CalcRegistry::instance().find(std::wstring_view(L"constant"));
    ComPtr<ICalcEnum> calculation;
    if (!constant || FAILED(constant->CreateEnum(context, calculation.ReleaseAndGetAddressOf())) || !calculation)
        return nullptr;
    IVSKString* settings = calc::make_string(L"0");
    ULONG kind = 0;
    const HRESULT loaded = calculation->LoadSettings(settings, &kind);
    // The text is released before the result is checked, so a failed load does not leak it.
    settings->Release();
    if (FAILED(loaded) || FAILED(calculation->Start(record, 0, nullptr, nullptr, tickPeriod, 0))) return nullptr;
    return ComPtr<IUnknown>(calculation.Get());
}

}  // namespace

HRESULT ChannelFormula::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // IUnknown goes through ICalcEnum because the class has three interface bases and must answer
    // with one identity. Which stream interface is answered depends on the plan, so LoadSettings
    // has to come before that question; without a plan it is IEnumFloatEx.
    if (iid == IID_IUnknown || iid == IID_ICalcEnum)
        *object = static_cast<ICalcEnum*>(this);
    else if (iid == IID_IEnumEventEx && gives_events())
        *object = static_cast<IEnumEventEx*>(this);
    else if (iid == IID_IEnumFloatEx && !gives_events())
        *object = static_cast<IEnumFloatEx*>(this);
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG ChannelFormula::AddRef() { return ++references_; }

ULONG ChannelFormula::Release()
{
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT ChannelFormula::GetClassId(ULONG* id)
{
    return class_->GetMessageId(id);
}

HRESULT ChannelFormula::GetClass(ICalcEnumClass2** calcClass)
{
    if (calcClass == nullptr) return E_POINTER;
    *calcClass = class_.Get();
    class_->AddRef();
    return S_OK;
}

HRESULT ChannelFormula::LoadSettings(IVSKString* text, ULONG* kind)
{
    const std::wstring formula = text != nullptr ? calc::string_text(text) : std::wstring();
    std::shared_ptr<const calc::CalcPlan> plan;
    // An empty or null text needs no document: the plan stays null, which open takes as the
    // constant 0.
    if (!formula.empty()) {
        HostDocument* document = document_of(context_);
        if (document == nullptr) return E_FAIL;
        try {
            plan = document->engine().bind(formula).plan;
        } catch (const calc::ExpressionError&) {
            return E_INVALIDARG;
        }
    }
    // Set only once binding has succeeded, so a refused text leaves the earlier text and plan
    // together.
    text_ = formula;
    plan_ = std::move(plan);
    if (kind != nullptr) *kind = gives_events() ? CalcOutputEvents : 0;
    return S_OK;
}

HRESULT ChannelFormula::SaveSettings(IVSKString** text)
{
    if (text == nullptr) return E_POINTER;
    *text = calc::make_string(text_.c_str());
    return S_OK;
}

HRESULT ChannelFormula::Clone(IUnknown*, IUnknown** copy)
{
    if (copy == nullptr) return E_POINTER;
    // The twin starts with one reference, which goes to the caller without an AddRef. It shares
    // the read-only plan but not the open stream, so it needs its own Start.
    auto* twin = new (std::nothrow) ChannelFormula(class_.Get(), context_);
    if (twin == nullptr) return E_OUTOFMEMORY;
    twin->text_ = text_;
    twin->plan_ = plan_;
    *copy = static_cast<ICalcEnum*>(twin);
    return S_OK;
}

HRESULT ChannelFormula::open(LONG record, double tickPeriod)
{
    if (!plan_) {
        stream_ = zero(context_, record, tickPeriod);
        return stream_ ? S_OK : E_FAIL;
    }
    HostDocument* document = document_of(context_);
    if (document == nullptr || record < 0) return E_FAIL;
    try {
        const auto at = static_cast<std::size_t>(record);
        stream_ = gives_events() ? document->engine().open(*plan_, at)
                                 : document->engine().open_at_interval(*plan_, at, tickPeriod);
    } catch (const std::exception&) {
        // The engine's exceptions end here as a result code, since COM callers cannot receive C++
        // exceptions.
        return E_FAIL;
    }
    return S_OK;
}

HRESULT ChannelFormula::Start(LONG record, ULONG, IUnknown* const*, IUnknown*, double tickPeriod, ULONG)
{
    // The earlier stream goes first, so a Start that fails leaves nothing open rather than the old
    // record.
    DetachSources();
    const HRESULT opened = open(record, tickPeriod);
    if (FAILED(opened)) return opened;
    samples_ = query<IEnumFloatEx>(stream_.Get(), IID_IEnumFloatEx);
    events_ = query<IEnumEventEx>(stream_.Get(), IID_IEnumEventEx);
    // The stream must offer the interface the plan promises; the methods of that kind rely on it.
    if (gives_events() ? !events_ : !samples_) {
        DetachSources();
        return E_FAIL;
    }
    return S_OK;
}

HRESULT ChannelFormula::SetPosition(LONG tick)
{
    if (!stream_) return E_UNEXPECTED;
    // A calculation takes the absolute tick itself. A plain sample stream is moved relatively:
    // standing at 100 and asked for 250, it skips 150.
    if (const auto calculation = query<ICalcEnum>(stream_.Get(), IID_ICalcEnum))
        return calculation->SetPosition(tick);
    LONG position = 0;
    samples_->GetPosition(&position);
    LONG skipped = 0;
    return samples_->Skip(tick - position, &skipped);
}

HRESULT ChannelFormula::DetachSources()
{
    // Only the stream is dropped; text and plan stay, so Start can be called again.
    events_ = nullptr;
    samples_ = nullptr;
    stream_ = nullptr;
    return S_OK;
}

HRESULT ChannelFormula::GetInputKindMask(ULONG, ULONG, ULONG* kind)
{
    if (kind != nullptr) *kind = 0;
    return E_INVALIDARG;
}

HRESULT ChannelFormula::GetTickInfo(double* tickPeriod, IUnitName** units)
{
    // Before Start stream_ is null, so query gives null and the answer is E_NOTIMPL, as it is for
    // a stream that is no calculation.
    const auto calculation = query<ICalcEnum>(stream_.Get(), IID_ICalcEnum);
    return calculation ? calculation->GetTickInfo(tickPeriod, units) : E_NOTIMPL;
}

HRESULT ChannelFormula::GetBlockLimit(ULONG* ticks)
{
    const auto calculation = query<ICalcEnum>(stream_.Get(), IID_ICalcEnum);
    return calculation ? calculation->GetBlockLimit(ticks) : E_NOTIMPL;
}

HRESULT ChannelFormula::GetDataKind(ULONG* kind)
{
    if (kind == nullptr) return E_POINTER;
    *kind = gives_events() ? CalcDataKindEvents : CalcDataKindValues;
    return S_OK;
}

HRESULT ChannelFormula::GetTimeBase(CalcStreamInfo* info)
{
    if (info == nullptr) return E_POINTER;
    *info = calc::stream_info(stream_.Get());
    return S_OK;
}

HRESULT ChannelFormula::Clone(IEnumFloatEx** copy)
{
    return samples_ ? samples_->Clone(copy) : E_UNEXPECTED;
}

HRESULT ChannelFormula::Skip(LONG count, LONG* skipped)
{
    return samples_ ? samples_->Skip(count, skipped) : E_UNEXPECTED;
}

HRESULT ChannelFormula::GetPosition(LONG* position)
{
    // This one method serves both stream interfaces, whose GetPosition has the same signature, so
    // an open event stream is asked first.
    if (events_) return events_->GetPosition(position);
    return samples_ ? samples_->GetPosition(position) : E_UNEXPECTED;
}

HRESULT ChannelFormula::GetStatus(WORD* status)
{
    return samples_ ? samples_->GetStatus(status) : E_UNEXPECTED;
}

HRESULT ChannelFormula::GetStreamInfo(CalcStreamInfo* info)
{
    return samples_ ? samples_->GetStreamInfo(info) : E_UNEXPECTED;
}

HRESULT ChannelFormula::Next(ULONG count, float* buffer, ULONG* fetched)
{
    return samples_ ? samples_->Next(count, buffer, fetched) : E_UNEXPECTED;
}

HRESULT ChannelFormula::Next(ULONG bufferBytes, LONG end, void* buffer, ULONG* count, LONG* position)
{
    return events_ ? events_->Next(bufferBytes, end, buffer, count, position) : E_UNEXPECTED;
}

HRESULT ChannelFormula::Find(ULONG backward, LONG from, LONG start, LONG end)
{
    return events_ ? events_->Find(backward, from, start, end) : E_UNEXPECTED;
}

HRESULT ChannelFormula::Reserved1(ULONG, void** out)
{
    // The out pointer is cleared so that the caller does not read a leftover value.
    if (out != nullptr) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT ChannelFormula::Clone(IEnumEventEx** copy)
{
    return events_ ? events_->Clone(copy) : E_UNEXPECTED;
}

HRESULT ChannelFormula::GetRecordSize(ULONG* bytes)
{
    return events_ ? events_->GetRecordSize(bytes) : E_UNEXPECTED;
}

HRESULT ChannelFormula::GetEventTypeId(ULONG* typeId)
{
    return events_ ? events_->GetEventTypeId(typeId) : E_UNEXPECTED;
}

HRESULT ChannelFormula::Reserved2(void** out)
{
    if (out != nullptr) *out = nullptr;
    return E_NOTIMPL;
}

}  // namespace kymora::hostobjects

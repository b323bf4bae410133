/*
 * Drives a host calculation through one run at a time. CreateEnum makes and configures it,
 * AddSource collects descriptions, and GetRecordData turns these into open inputs, binds them and
 * starts the calculation. From then until Stop, running_ blocks a second start and keeps
 * ReleaseCalculation from dropping what the run uses. Stop is reached from the caller, from
 * CreateEnum, from the destructor and from BlockEnded, which the document's online-data service
 * calls.
 */
#include "analysis/enum_getter_base.h"

#include "foundation/host_seams.h"
#include "foundation/wide_string.h"
#include "analysis/host_calc_classes.h"
#include "analysis/unit_name_list.h"
#include "kymora/services/document_calc.h"
#include "kymora/services/source_object.h"

#include <algorithm>
#include <cwctype>
#include <string>

namespace ExtLib {
namespace {

constexpr ULONG PositionedStream = 0x1000;

// Null goes in and comes out as null, as does a refused interface, so calls can be chained and
// only the last result tested.
template <class I>
ComPtr<I> Query(IUnknown* object, const IID& iid)
{
    ComPtr<I> result;
    if (object == nullptr ||
        FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(result.ReleaseAndGetAddressOf()))))
        return nullptr;
    return result;
}

ULONG SourceKind(bool first, bool second)
{
    // `second` outranks `first`: a source with both set gives 4, not 1.
    if (second)
        return 4;
    return first ? 1 : CalcKindEventSource;
}

// An enumerator opened on a source object for the record, positioned at `start`.
ComPtr<IUnknown> OpenOnSourceObject(IUnknown* source, LONG record, LONG start, LONG end,
                                    ULONG kind)
{
    const ComPtr<ISourceObject> object = Query<ISourceObject>(source, IID_ISourceObject);
    ComPtr<IUnknown> enumerator;
    if (!object || FAILED(object->OpenEnumerator(kind | PositionedStream, record, start, end,
                                                 enumerator.ReleaseAndGetAddressOf())))
        return nullptr;
    return enumerator;
}

// The calculation itself, moved to `start`: its streams read from there on.
ComPtr<ICalcEnum> StartAt(ICalcEnum* calculation, LONG start)
{
    // This moves the caller's own calculation, not a copy; the returned pointer is one more
    // reference to the same object.
    if (calculation == nullptr || FAILED(calculation->SetPosition(start)))
        return nullptr;
    return ComPtr<ICalcEnum>(calculation);
}

}  // namespace

EnumGetterBase::EnumGetterBase(IUnknown* document, std::function<void()> completion, ULONG mode)
    : document_(document), mode_(mode), completion_(std::move(completion))
{
    Register();
}

EnumGetterBase::EnumGetterBase(IUnknown* document, ULONG mode) : document_(document), mode_(mode)
{
    Register();
}

EnumGetterBase::~EnumGetterBase()
{
    // Only a sink that AddSink accepted is removed, and this happens before Stop, while the object
    // is still whole.
    if (registered_)
        if (const auto service = Query<IOnlineDataService>(document_.Get(), IID_IOnlineDataService))
            service->RemoveSink(this);
    Stop();
}

void EnumGetterBase::Register()
{
    if (mode_ != 0)
        return;
    const auto service = Query<IOnlineDataService>(document_.Get(), IID_IOnlineDataService);
    registered_ = service && SUCCEEDED(service->AddSink(this));
}

void EnumGetterBase::AddSource(IUnknown* source, bool first, bool second)
{
    sources_.push_back({ComPtr<IUnknown>(source), first, second});
}

void EnumGetterBase::ClearSources() { sources_.clear(); }

bool EnumGetterBase::CreateEnum(ULONG classId, bool withoutSource, std::wstring_view text)
{
    // Stop has to come first: it detaches the sources through calculation_, which the next line
    // clears. Any failure further down therefore leaves no calculation, and GetRecordData then
    // answers false.
    Stop();
    calculation_ = nullptr;
    const ComPtr<ICalcEnumClass2> calcClass = Tavrin::FindHostCalcClass(classId);
    if (!calcClass)
        return false;
    // Without a source the context stays 0 and the document is not asked for one.
    ULONG context = 0;
    if (!withoutSource) {
        const auto calc = Query<IDocumentCalc>(document_.Get(), IID_IDocumentCalc);
        if (!calc || FAILED(calc->GetCalcContext(&context)))
            return false;
    }
    ComPtr<ICalcEnum> created;
    if (FAILED(calcClass->CreateEnum(context, created.ReleaseAndGetAddressOf())) || !created)
        return false;

    std::wstring lower(text);
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    // GetInterface hands over a reference of our own, released after LoadSettings whether or not
    // the text was accepted.
    IVSKString* settings = VSK::String(lower.c_str()).GetInterface();
    ULONG kind = 0;
    const HRESULT loaded = created->LoadSettings(settings, &kind);
    settings->Release();
    if (FAILED(loaded))
        return false;
    // Stored only once its settings are loaded, so calculation_ never holds an unconfigured
    // calculation.
    calculation_ = std::move(created);
    return true;
}

IEnumEventEx* EnumGetterBase::GetEnumInterface() const
{
    // Detach passes the reference on to the caller, who has to release it.
    return Query<IEnumEventEx>(calculation_.Get(), IID_IEnumEventEx).Detach();
}

void EnumGetterBase::ReleaseCalculation()
{
    if (running_)
        return;
    calculation_ = nullptr;
    sources_.clear();
}

bool EnumGetterBase::GetRecordData(LONG record, LONG start, LONG end)
{
    if (running_ || !document_ || !calculation_)
        return false;
    const auto calc = Query<IDocumentCalc>(document_.Get(), IID_IDocumentCalc);
    if (!calc)
        return false;
    // With mode 1 an end of 5000 stays 5000 and -1 becomes CalcEndTick; modes 0 and 2 have nonzero
    // start flags, so 5000 becomes CalcEndTick too.
    if (end < 0 || StartFlags() != 0)
        end = CalcEndTick;

    // Held locally until the start succeeds, so each early return releases the inputs opened so
    // far and leaves the members untouched.
    std::vector<ComPtr<IUnknown>> inputs;
    for (const SourceDescription& description : sources_) {
        ComPtr<IUnknown> input = OpenOnSourceObject(description.source.Get(), record, start, end,
                                                    SourceKind(description.first, description.second));
        // A source that opens no enumerator is tried as a calculation, which is moved to `start`
        // and serves as the input itself. If that fails too, the whole request fails.
        if (!input) {
            const ComPtr<ICalcEnum> started =
                StartAt(Query<ICalcEnum>(description.source.Get(), IID_ICalcEnum).Get(), start);
            input = ComPtr<IUnknown>(started.Get());
        }
        if (!input)
            return false;
        inputs.push_back(std::move(input));
    }

    // An empty list is a calculation that names its own channels: the record gives the timing.
    double timing = 0;
    HRESULT described = E_FAIL;
    if (sources_.empty()) {
        described = calc->GetRecordTiming(record, &timing);
    } else {
        // Only the first source's timing reaches Start. The others are described as well, but
        // their values and results are ignored.
        const SourceDescription& first = sources_.front();
        described = calc->DescribeSource(SourceKind(first.first, first.second), record,
                                         first.source.Get(), &timing);
        for (std::size_t i = 1; i < sources_.size(); ++i) {
            double unused = 0;
            calc->DescribeSource(0, record, sources_[i].source.Get(), &unused);
        }
    }
    if (FAILED(described))
        return false;

    // These are borrowed pointers in the order of sources_; `inputs` holds the references while
    // Start runs.
    std::vector<IUnknown*> pointers;
    for (const ComPtr<IUnknown>& input : inputs)
        pointers.push_back(input.Get());
    // The getter knows no source's unit: each is named "V".
    ComPtr<UnitNameList> units;
    // Attach takes over the reference the new object is born with, without adding another.
    units.Attach(new UnitNameList(static_cast<ULONG>(sources_.size()), L"V"));
    if (FAILED(calculation_->Start(record, static_cast<ULONG>(pointers.size()),
                                   pointers.empty() ? nullptr : pointers.data(), units.Get(), timing,
                                   StartFlags())) ||
        FAILED(calculation_->SetPosition(start))) {
        // running_ is still false here, so Stop would do nothing; the sources are detached
        // directly, before `inputs` releases them.
        calculation_->DetachSources();
        return false;
    }
    // Moving the vector keeps the same objects referenced for as long as the calculation runs.
    inputs_ = std::move(inputs);
    running_ = true;
    return true;
}

bool EnumGetterBase::SetSources(const TickPosition& position, double end)
{
    // Stays -1, meaning no end, for a negative `end` other than -1.0. An end of 1200.7 is cut to
    // 1200, and a larger one is capped at CalcEndTick before the cast, since a double outside
    // LONG's range must not be converted.
    LONG last = -1;
    if (end == -1.0) {
        const auto calc = Query<IDocumentCalc>(document_.Get(), IID_IDocumentCalc);
        if (!calc || FAILED(calc->GetRecordLength(position.mRecord, &last)))
            return false;
    } else if (end >= 0.0) {
        last = static_cast<LONG>(std::min(end, static_cast<double>(CalcEndTick)));
    }
    return GetRecordData(position.mRecord, position.mRecordOffset, last);
}

void EnumGetterBase::Stop()
{
    // Makes repeated calls harmless. While running_ is true calculation_ is set, because
    // CreateEnum stops first and ReleaseCalculation refuses.
    if (!running_)
        return;
    // The calculation lets go of its sources before our references to them are dropped.
    calculation_->DetachSources();
    inputs_.clear();
    running_ = false;
}

HRESULT EnumGetterBase::GetSinkInfo(ULONG* word, WORD* flag)
{
    if (word == nullptr || flag == nullptr)
        return E_POINTER;
    *word = 0;
    *flag = OnlineTrue;
    return S_OK;
}

HRESULT EnumGetterBase::BlockEnded(LONG, LONG)
{
    // The callback runs before Stop, so it still finds the calculation bound and can read its last
    // output. A new GetRecordData from inside it is refused, because running_ is still true.
    if (completion_)
        completion_();
    Stop();
    return S_OK;
}

HRESULT EnumGetterBase::GetValue(ULONG* value)
{
    if (value == nullptr)
        return E_POINTER;
    *value = 0;
    return S_OK;
}

HRESULT EnumGetterBase::GetPosition(LONG, LONG, LONG, LONG, LONG* position)
{
    if (position == nullptr)
        return E_POINTER;
    *position = 100;
    return S_OK;
}

bool EnumGetterBase::StartEnumAt(ICalcEnum* calculation, ULONG, LONG start,
                                 IEnumFloatEx** enumerator)
{
    if (enumerator == nullptr)
        return false;
    *enumerator = nullptr;
    // `started` may be null, and Query then gives null. On success the stream carries its own
    // reference, so it outlives this local.
    const ComPtr<ICalcEnum> started = StartAt(calculation, start);
    *enumerator = Query<IEnumFloatEx>(started.Get(), IID_IEnumFloatEx).Detach();
    return *enumerator != nullptr;
}

void InstallStartEnumAt() { VSK::HostSeams::SetStartEnumAt(&EnumGetterBase::StartEnumAt); }

}  // namespace ExtLib

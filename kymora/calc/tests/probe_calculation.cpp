/*
 * Implements two small event calculations that tests can run and watch. Every puts out the sample
 * at each multiple of its number; ScaleAt takes its ticks from an event source and multiplies the
 * sample found there by its number. A ProbeClass creates ProbeEnum objects, which get the number
 * from LoadSettings and the sources from Start, and then produce records through Next. What
 * LoadSettings and Start receive is added to one Observed shared by the whole process.
 */
#include "probe_calculation.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace probe {

const GUID EveryGuid = {0x5A11E000, 0x1, 0x2, {1, 1, 1, 1, 1, 1, 1, 1}};
const GUID ScaleAtGuid = {0x5A11E001, 0x1, 0x2, {1, 1, 1, 1, 1, 1, 1, 1}};

// Entries from successive calculations pile up in the one object, as nothing in the probes clears
// it.
Observed& observed()
{
    static Observed seen;
    return seen;
}

namespace {

struct Record {
    std::int32_t tick;
    float fraction;
    double value;
};
// Next copies records as raw bytes and GetRecordSize reports this size, so 4 + 4 + 8 must stay
// free of padding.
static_assert(sizeof(Record) == 16);

// A null object and a null BSTR both read as an empty string. The BSTR belongs to the caller of
// GetBSTR and is freed here; SysFreeString accepts null.
std::wstring read_text(IVSKString* text)
{
    if (text == nullptr) return {};
    BSTR value = nullptr;
    text->GetBSTR(&value);
    std::wstring result = value ? value : L"";
    SysFreeString(value);
    return result;
}

// The pointer returned carries the reference taken by QueryInterface, which the caller must
// release. A null object and an unsupported interface both give null.
template <class T>
T* raw_query(IUnknown* object, const IID& iid)
{
    void* result = nullptr;
    if (object == nullptr || FAILED(object->QueryInterface(iid, &result))) return nullptr;
    return static_cast<T*>(result);
}

// One object serves both interfaces with a single reference count, which starts at 1 for whoever
// created it.
class ProbeEnum final : public ICalcEnum, public IEnumEventEx {
public:
    ProbeEnum(ICalcEnumClass2* calcClass, bool scale) : class_(calcClass), scale_(scale) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        // Each base has its own vtable pointer, so the cast must name the interface asked for
        // before the address becomes a void pointer. IUnknown goes through ICalcEnum each time,
        // which keeps the object's COM identity the same.
        if (iid == IID_IUnknown || iid == IID_ICalcEnum) *object = static_cast<ICalcEnum*>(this);
        else if (iid == IID_IEnumEventEx) *object = static_cast<IEnumEventEx*>(this);
        else return E_NOINTERFACE;
        ++references_;
        return S_OK;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        // Copied to a local because the member is gone once the object is deleted.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT GetClassId(ULONG* id) override { return class_->GetMessageId(id); }
    HRESULT GetClass(ICalcEnumClass2** calcClass) override
    {
        *calcClass = class_;
        return S_OK;
    }
    HRESULT LoadSettings(IVSKString* text, ULONG* kind) override
    {
        const std::wstring settings = read_text(text);
        observed().settings.push_back(settings);
        std::wistringstream in(settings);
        // Keeps the decimal point a point whatever the global locale is, so 0.1 is read whole.
        in.imbue(std::locale::classic());
        // Event settings open with an integer that is read and dropped: from 0, tab, 20 the number
        // is 20. If the text ends before the number, number_ keeps the value it had, 1 in a new
        // object.
        int leading = 0;
        in >> leading >> number_;
        *kind = CalcKindEventSource;
        return S_OK;
    }
    HRESULT SaveSettings(IVSKString**) override { return E_NOTIMPL; }
    HRESULT Clone(IUnknown*, IUnknown** copy) override
    {
        *copy = nullptr;
        return E_NOTIMPL;
    }
    HRESULT Start(LONG record, ULONG sourceCount, IUnknown* const* sources, IUnknown*, double tickPeriod,
                  ULONG) override
    {
        // Recorded before the sources are examined, so a start that fails is seen as well.
        observed().records.push_back(record);
        observed().source_counts.push_back(sourceCount);
        observed().tick_periods.push_back(tickPeriod);
        // Start may come again for another record, so references from the previous start are given
        // back before new ones are taken.
        release_sources();
        samples_ = sourceCount > 0 ? raw_query<IEnumFloatEx>(sources[0], IID_IEnumFloatEx) : nullptr;
        // Every leaves events_ null even when a second source is passed.
        events_ = scale_ && sourceCount > 1 ? raw_query<IEnumEventEx>(sources[1], IID_IEnumEventEx) : nullptr;
        position_ = 0;
        // A source without the needed interface fails the start. A pointer already obtained stays
        // held until the next Start, DetachSources or destruction.
        return samples_ != nullptr && (!scale_ || events_ != nullptr) ? S_OK : E_FAIL;
    }
    HRESULT SetPosition(LONG tick) override
    {
        position_ = tick;
        return S_OK;
    }
    HRESULT DetachSources() override
    {
        release_sources();
        return S_OK;
    }
    HRESULT GetInputKindMask(ULONG, ULONG, ULONG* kind) override
    {
        *kind = 0;
        return S_OK;
    }
    HRESULT Reserved1(ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, ULONG) override { return S_OK; }
    HRESULT Reserved2(ULONG, ULONG, ULONG) override { return 0; }
    HRESULT GetTickInfo(double*, IUnitName**) override { return E_NOTIMPL; }
    HRESULT GetBlockLimit(ULONG* ticks) override
    {
        *ticks = 32768;
        return S_OK;
    }
    HRESULT GetDataKind(ULONG* kind) override
    {
        *kind = CalcDataKindEvents;
        return S_OK;
    }
    HRESULT GetTimeBase(CalcStreamInfo* info) override
    {
        *info = CalcStreamInfo{};
        return S_OK;
    }

    HRESULT Next(ULONG bufferBytes, LONG end, void* buffer, ULONG* count, LONG* position) override
    {
        ULONG written = 0;
        // Goes on only while another whole record fits: a buffer of 40 bytes takes two records of
        // 16.
        while (position_ < end && (written + 1) * sizeof(Record) <= bufferBytes) {
            LONG tick = 0;
            if (!next_tick(tick)) {
                // No further tick means the stream is over. CalcEndTick stays in position_ and
                // makes the return value S_FALSE.
                position_ = CalcEndTick;
                break;
            }
            float sample = 0;
            if (!sample_at(tick, sample)) {
                position_ = CalcEndTick;
                break;
            }
            // With number 2 and a sample of 80, ScaleAt stores 160, while Every stores the 80
            // itself because its number is the spacing.
            const Record record{tick, 0.0f, scale_ ? sample * number_ : sample};
            std::memcpy(static_cast<char*>(buffer) + written * sizeof(Record), &record, sizeof record);
            ++written;
            // Steps past the tick just written, or rounding up would find it again.
            position_ = tick + 1;
        }
        *count = written;
        *position = position_;
        // S_FALSE can come together with records written before the end was met, so the caller
        // must read count in both cases.
        return position_ == CalcEndTick ? S_FALSE : S_OK;
    }
    HRESULT Find(ULONG, LONG, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT GetPosition(LONG* position) override
    {
        *position = position_;
        return S_OK;
    }
    HRESULT Reserved1(ULONG, void** out) override
    {
        *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT Clone(IEnumEventEx** copy) override
    {
        *copy = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetRecordSize(ULONG* bytes) override
    {
        *bytes = sizeof(Record);
        return S_OK;
    }
    HRESULT GetEventTypeId(ULONG* typeId) override
    {
        *typeId = 0;
        return S_OK;
    }
    HRESULT Reserved2(void** out) override
    {
        *out = nullptr;
        return E_NOTIMPL;
    }

private:
    // Private, so that objects can be destroyed only through Release.
    ~ProbeEnum() { release_sources(); }

    // Clears the pointers after releasing them, so calling it again, as the destructor does after
    // DetachSources, releases nothing twice.
    void release_sources()
    {
        if (samples_) samples_->Release();
        if (events_) events_->Release();
        samples_ = nullptr;
        events_ = nullptr;
    }

    // Every computes its tick from position_, ScaleAt reads the next event of its source. When
    // this returns false, tick has no meaning.
    bool next_tick(LONG& tick)
    {
        if (!scale_) {
            const LONG n = static_cast<LONG>(number_);
            // Rounds up to a multiple of n. With n = 20, position 20 gives 39 / 20 * 20 = 20 and
            // position 21 gives 40 / 20 * 20 = 40.
            tick = (position_ + n - 1) / n * n;
            return true;
        }
        Record record{};
        ULONG got = 0;
        LONG at = 0;
        // The buffer size leaves room for one record, so events are drawn from the source one at a
        // time.
        events_->Next(sizeof record, CalcEndTick, &record, &got, &at);
        tick = record.tick;
        return got == 1;
    }

    // Skip takes a distance, not a tick, so the current position is asked for first: from 21 to
    // tick 40 it is 19. A shorter move or no sample read counts as failure, which Next treats as
    // the end of the data.
    bool sample_at(LONG tick, float& sample)
    {
        LONG now = 0;
        samples_->GetPosition(&now);
        LONG moved = 0;
        samples_->Skip(tick - now, &moved);
        ULONG got = 0;
        samples_->Next(1, &sample, &got);
        return moved == tick - now && got == 1;
    }

    // Not counted: the class objects are function-local statics that ignore AddRef and Release.
    ICalcEnumClass2* class_;
    bool scale_;
    ULONG references_ = 1;
    double number_ = 1;
    LONG position_ = -1;
    IEnumFloatEx* samples_ = nullptr;
    IEnumEventEx* events_ = nullptr;
};

// Describes one probe to the engine and creates its calculations. Instances are static, so AddRef
// and Release answer a fixed 1 and delete nothing.
class ProbeClass final : public ICalcEnumClass2, public ICalcNumericParamsFuncClass {
public:
    ProbeClass(const wchar_t* name, bool scale) : name_(name), scale_(scale) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown || iid == IID_IMOXClassObject || iid == IID_ICalcEnumClass2)
            *object = static_cast<ICalcEnumClass2*>(this);
        else if (iid == IID_ICalcNumericParamsFuncClass)
            *object = static_cast<ICalcNumericParamsFuncClass*>(this);
        else
            return E_NOINTERFACE;
        return S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT GetMessageId(ULONG* id) override
    {
        *id = 0;
        return S_OK;
    }
    HRESULT GetKindGuid(const GUID** kind) override
    {
        *kind = &CalcClassKindGuid;
        return S_OK;
    }
    HRESULT GetNameBstr(BSTR* name) override
    {
        // Frees the string passed in before replacing it, so *name must be null or a valid BSTR on
        // entry, not uninitialised.
        SysFreeString(*name);
        *name = SysAllocString(name_);
        return S_OK;
    }
    HRESULT IsKind(const GUID* kind) override { return kind && *kind == CalcClassKindGuid ? S_OK : S_FALSE; }
    // Defined after NameString, whose complete type it needs.
    HRESULT GetName(IVSKString** name) override;
    HRESULT GetDescription(IVSKString** description) override
    {
        *description = nullptr;
        return S_OK;
    }
    HRESULT GetFlags(ULONG* flags) override
    {
        *flags = 0;
        return S_OK;
    }
    HRESULT Reserved(ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, ULONG, void** out) override
    {
        *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT CreateEnum(ULONG, ICalcEnum** calculation) override
    {
        *calculation = new ProbeEnum(this, scale_);
        return S_OK;
    }
    HRESULT CreateAggregatedEnum(IUnknown*, ULONG, IUnknown** out) override
    {
        *out = nullptr;
        return CLASS_E_NOAGGREGATION;
    }

    HRESULT GetAliasCount(ULONG* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetAlias(ULONG, IVSKString** alias) override
    {
        *alias = nullptr;
        return E_INVALIDARG;
    }
    // Name and id may be null, the other four pointers may not. The parameters are the sources
    // followed by one number, hence 2 with 1 source for Every and 3 with 2 for ScaleAt.
    HRESULT GetFuncInfo(IVSKString** name, ULONG* id, ULONG* parameterCount, ULONG* sourceCount,
                        ULONG* outputType, ULONG* sourceType) override
    {
        if (name) GetName(name);
        if (id) *id = 0;
        *parameterCount = scale_ ? 3 : 2;
        *sourceCount = scale_ ? 2 : 1;
        *outputType = CalcOutputEvents;
        *sourceType = CalcKindEventSource;
        return S_OK;
    }
    HRESULT GetParamInfo(ULONG index, double* upper, double* lower, ULONG* kind, IVSKString** name) override
    {
        if (index >= (scale_ ? 3u : 2u)) return E_INVALIDARG;
        if (upper) *upper = 0;
        if (lower) *lower = 0;
        // Numbers answer the event kind, as the module's own classes do.
        if (kind) *kind = index == 0 ? CalcKindSampleSource : CalcKindEventSource;
        if (name) *name = nullptr;
        return S_OK;
    }
    HRESULT CheckSourceKind(ULONG sourceIndex, ULONG kindMask) override
    {
        if (sourceIndex >= (scale_ ? 2u : 1u)) return E_INVALIDARG;
        // Only the bit for this source's own kind is tested, so a mask that allows several kinds
        // passes if it includes that one. S_FALSE means the wrong kind, E_INVALIDARG that there is
        // no such source.
        const ULONG kind = sourceIndex == 0 ? CalcKindSampleSource : CalcKindEventSource;
        return (kind & kindMask) != 0 ? S_OK : S_FALSE;
    }

private:
    const wchar_t* name_;
    bool scale_;
};

// A name string that owns a BSTR; enough of IVSKString for the engine, which reads it back.
class NameString final : public IVSKString {
public:
    explicit NameString(const wchar_t* text) : text_(SysAllocString(text)) {}

    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        const ULONG left = --references_;
        if (left == 0) {
            // The text is freed here and not in the destructor, which is defaulted; Release is the
            // one place that deletes the object.
            SysFreeString(text_);
            delete this;
        }
        return left;
    }
    HRESULT SetBSTR(BSTR) override { return E_NOTIMPL; }
    // Hands out a new copy, which the caller must free.
    HRESULT GetBSTR(BSTR* text) override
    {
        *text = SysAllocString(text_);
        return S_OK;
    }
    HRESULT IsEmpty(VARIANT_BOOL* empty) override
    {
        *empty = SysStringLen(text_) == 0 ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT GetLength(ULONG* length) override
    {
        *length = SysStringLen(text_);
        return S_OK;
    }
    HRESULT IsEqual(IVSKString*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT IsShared(VARIANT_BOOL* shared) override
    {
        *shared = VARIANT_FALSE;
        return S_OK;
    }
    ULONG GetKind() override { return 0; }
    HRESULT CopyChars(LONG bytes, void* buffer) override
    {
        // The size is in bytes and the terminator counts: Every needs 6 characters. A smaller
        // buffer gets the text cut short without a terminator.
        const std::size_t units = std::min<std::size_t>(bytes / sizeof(wchar_t), SysStringLen(text_) + 1);
        std::memcpy(buffer, text_, units * sizeof(wchar_t));
        return S_OK;
    }
    HRESULT GetLengthAndKind(ULONG* length, ULONG* kind) override
    {
        *length = SysStringLen(text_);
        *kind = WideTextKind;
        return S_OK;
    }
    HRESULT GetCapacity(ULONG* capacity) override
    {
        *capacity = SysStringLen(text_) + 1;
        return S_OK;
    }
    HRESULT CreateString(ULONG, IVSKString** created) override
    {
        *created = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetVariant(VARIANT*) override { return E_NOTIMPL; }
    ULONG Length() override { return SysStringLen(text_); }
    void Destroy() override {}
    ULONG Reserved() override { return 0; }
    // Points into the string's own storage, so it is valid only while the caller holds a
    // reference.
    const wchar_t* GetText() override { return text_; }

private:
    ~NameString() = default;
    BSTR text_;
    ULONG references_ = 1;
};

HRESULT ProbeClass::GetName(IVSKString** name)
{
    *name = new NameString(name_);
    return S_OK;
}

}  // namespace

ICalcEnumClass2* every_class()
{
    // Created on the first call and the same object afterwards, so its address can be registered
    // and outlives the calculations that point back to it.
    static ProbeClass object(L"Every", false);
    return &object;
}

ICalcEnumClass2* scale_at_class()
{
    static ProbeClass object(L"ScaleAt", true);
    return &object;
}

}  // namespace probe

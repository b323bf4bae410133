#pragma once

// The interfaces through which the calculation engine and the calculations it runs meet: class
// objects, calculation enumerators, event and sample streams, units and the document's data
// interface. Both the host and the module include this header; slot order is the contract.

#include "foundation/ivsk_string.h"
#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/com/unknown.h"
#include "platform/win32/windows_types.h"

#include <cstdint>

struct ICalcEnum;
struct IUnitName;

// Parameter kinds and the masks of the function-information queries.
inline constexpr ULONG CalcKindNumber = 0;
inline constexpr ULONG CalcKindEventSource = 0x40000000;
inline constexpr ULONG CalcKindSampleSource = 0x80000000;
// Output type (first mask) of a calculation that emits event records; 0 for a sample stream.
inline constexpr ULONG CalcOutputEvents = 0xA0000000;
// Data kinds answered by ICalcEnum::GetDataKind.
inline constexpr ULONG CalcDataKindValues = 0x801B0001;
inline constexpr ULONG CalcDataKindEvents = 0x801B0002;
// Top bit of Start's flags: online mode, the data may still grow.
inline constexpr ULONG CalcStartOnline = 0x80000000;
// The channel argument of IDocumentData::GetItemName that asks for the items of every channel.
inline constexpr LONG AllChannelItems = static_cast<LONG>(0x80000000);
// The tick that stands for "the end" or "no limit".
inline constexpr LONG CalcEndTick = 0x7FFFFFFF;

// Stream information: 24 bytes. A stream without a time base of its own answers (1, 1, 0).
struct CalcStreamInfo {
    std::int64_t numerator = 1;
    std::int64_t denominator = 1;
    std::int64_t offset = 0;

    friend bool operator==(const CalcStreamInfo&, const CalcStreamInfo&) = default;
};
static_assert(sizeof(CalcStreamInfo) == 24);

// A channel reference as the host gives it: (index, kind); (0x80000000, 0xC0000000) is none.
struct CalcChannelRef {
    std::uint32_t index = 0x80000000;
    std::uint32_t kind = 0xC0000000;

    friend bool operator==(const CalcChannelRef&, const CalcChannelRef&) = default;
};

// An item attached to a channel (record tags are items of type 0x801D0001).
struct CalcChannelItem {
    std::uint64_t key = 0;
    std::uint32_t size = 0;
    std::uint32_t type = 0;
    std::uint64_t payload = 0;
};

// {2EC7CEA3-1D34-11D2-B333-008048C36FE8}
inline constexpr IID IID_IMOXClassObject = {0x2EC7CEA3, 0x1D34, 0x11D2,
                                            {0xB3, 0x33, 0x00, 0x80, 0x48, 0xC3, 0x6F, 0xE8}};
// {48436189-60B9-47D1-A159-6BF8B43E294F}
inline constexpr IID IID_ICalcEnumClass2 = {0x48436189, 0x60B9, 0x47D1,
                                            {0xA1, 0x59, 0x6B, 0xF8, 0xB4, 0x3E, 0x29, 0x4F}};
// {58ADE1E2-5A17-41B1-95DD-A899F8805F8A}
inline constexpr IID IID_ICalcNumericParamsFuncClass = {
    0x58ADE1E2, 0x5A17, 0x41B1, {0x95, 0xDD, 0xA8, 0x99, 0xF8, 0x80, 0x5F, 0x8A}};
// {53BC1786-BB33-433A-9AC3-12E7717E6C9F}
inline constexpr IID IID_ICalcNumericParamsFuncClassEx = {
    0x53BC1786, 0xBB33, 0x433A, {0x9A, 0xC3, 0x12, 0xE7, 0x71, 0x7E, 0x6C, 0x9F}};
// {532954A4-1807-428B-8A2B-8BB7282E74A6}
inline constexpr IID IID_ICalcEnum = {0x532954A4, 0x1807, 0x428B,
                                      {0x8A, 0x2B, 0x8B, 0xB7, 0x28, 0x2E, 0x74, 0xA6}};
// {FCC78051-74C0-4E33-BDCA-8BDC0A6FCA9A}
inline constexpr IID IID_IEnumEventEx = {0xFCC78051, 0x74C0, 0x4E33,
                                         {0xBD, 0xCA, 0x8B, 0xDC, 0x0A, 0x6F, 0xCA, 0x9A}};
// {4236EDC0-23A0-11D3-80CA-00A0C9E26433}
inline constexpr IID IID_IEnumFloatEx = {0x4236EDC0, 0x23A0, 0x11D3,
                                         {0x80, 0xCA, 0x00, 0xA0, 0xC9, 0xE2, 0x64, 0x33}};
// {920CDDCC-3748-4EC1-83F8-59EFEE7ED007}
inline constexpr IID IID_IDocumentData = {0x920CDDCC, 0x3748, 0x4EC1,
                                          {0x83, 0xF8, 0x59, 0xEF, 0xEE, 0x7E, 0xD0, 0x07}};
// The kind GUID every calculation class object answers: {8FC37F03-9357-11D4-8112-00A0C9E26433}
inline constexpr GUID CalcClassKindGuid = {0x8FC37F03, 0x9357, 0x11D4,
                                           {0x81, 0x12, 0x00, 0xA0, 0xC9, 0xE2, 0x64, 0x33}};
// The host's own: units objects and their factory.
// {6F1B2C40-8A31-4D7E-9C55-2E0B7A9D4C11}
inline constexpr IID IID_IUnitName = {0x6F1B2C40, 0x8A31, 0x4D7E,
                                      {0x9C, 0x55, 0x2E, 0x0B, 0x7A, 0x9D, 0x4C, 0x11}};
// {6F1B2C41-8A31-4D7E-9C55-2E0B7A9D4C11}
inline constexpr IID IID_IPrefixedUnitFactory = {0x6F1B2C41, 0x8A31, 0x4D7E,
                                                 {0x9C, 0x55, 0x2E, 0x0B, 0x7A, 0x9D, 0x4C, 0x11}};
// {6F1B2C42-8A31-4D7E-9C55-2E0B7A9D4C11}
inline constexpr IID IID_IUnitNameList = {0x6F1B2C42, 0x8A31, 0x4D7E,
                                          {0x9C, 0x55, 0x2E, 0x0B, 0x7A, 0x9D, 0x4C, 0x11}};

// A class object the host framework knows.
struct IMOXClassObject : IUnknown {
    // (class id of the class GUID << 16) | index.
    virtual HRESULT GetMessageId(ULONG* id) = 0;
    virtual HRESULT GetKindGuid(const GUID** kind) = 0;
    // Frees the BSTR already in *name, then stores the name (null for an empty one).
    virtual HRESULT GetNameBstr(BSTR* name) = 0;
    // S_OK for the kind GUID (by address or value), else S_FALSE.
    virtual HRESULT IsKind(const GUID* kind) = 0;

protected:
    ~IMOXClassObject() = default;
};

// The class object of a calculation.
struct ICalcEnumClass2 : IMOXClassObject {
    virtual HRESULT GetName(IVSKString** name) = 0;
    virtual HRESULT GetDescription(IVSKString** description) = 0;
    virtual HRESULT GetFlags(ULONG* flags) = 0;
    // Not used by the engine; implementations set *out to null and answer E_NOTIMPL.
    virtual HRESULT Reserved(ULONG a, ULONG b, ULONG c, ULONG d, ULONG e, ULONG f, ULONG g,
                             void** out) = 0;
    // A new enumerator; the caller holds the only reference.
    virtual HRESULT CreateEnum(ULONG context, ICalcEnum** calculation) = 0;
    // With a null outer as CreateEnum (answering IUnknown); with an outer, the aggregate's
    // non-delegating IUnknown.
    virtual HRESULT CreateAggregatedEnum(IUnknown* outer, ULONG context, IUnknown** out) = 0;

protected:
    ~ICalcEnumClass2() = default;
};

// The function description of a calculation with numeric parameters.
struct ICalcNumericParamsFuncClass : IUnknown {
    virtual HRESULT GetAliasCount(ULONG* count) = 0;
    virtual HRESULT GetAlias(ULONG index, IVSKString** alias) = 0;
    virtual HRESULT GetFuncInfo(IVSKString** name, ULONG* id, ULONG* parameterCount,
                                ULONG* sourceCount, ULONG* outputType, ULONG* sourceType) = 0;
    // E_INVALIDARG for an index beyond the last parameter; null outs are skipped.
    virtual HRESULT GetParamInfo(ULONG index, double* upper, double* lower, ULONG* kind,
                                 IVSKString** name) = 0;
    // S_OK when kindMask holds the kind bit of that source, S_FALSE when not, E_INVALIDARG for
    // an index beyond the sources.
    virtual HRESULT CheckSourceKind(ULONG sourceIndex, ULONG kindMask) = 0;

protected:
    ~ICalcNumericParamsFuncClass() = default;
};

struct ICalcNumericParamsFuncClassEx : IUnknown {
    // As GetFuncInfo, with one more value between the two masks.
    virtual HRESULT GetFuncInfoEx(ULONG ignored, IVSKString** name, ULONG* id,
                                  ULONG* parameterCount, ULONG* sourceCount, ULONG* outputType,
                                  ULONG* extra, ULONG* sourceType) = 0;

protected:
    ~ICalcNumericParamsFuncClassEx() = default;
};

// A running calculation.
struct ICalcEnum : IUnknown {
    virtual HRESULT GetClassId(ULONG* id) = 0;
    virtual HRESULT GetClass(ICalcEnumClass2** calcClass) = 0;
    // The numeric parameters as text; *kind receives the output kind word.
    virtual HRESULT LoadSettings(IVSKString* text, ULONG* kind) = 0;
    virtual HRESULT SaveSettings(IVSKString** text) = 0;
    // A copy without sources. A plain enumerator ignores the outer and answers its ICalcEnum.
    virtual HRESULT Clone(IUnknown* outer, IUnknown** copy) = 0;
    // Begins work on one record. Missing sources are null entries; `extra` null, or the caller's
    // context (an IUnitNameList of the sources' units from a caller that runs the calculation
    // itself); flags' top bit: online.
    virtual HRESULT Start(LONG record, ULONG sourceCount, IUnknown* const* sources,
                          IUnknown* extra, double tickPeriod, ULONG flags) = 0;
    // Moves to a tick, the sources too.
    virtual HRESULT SetPosition(LONG tick) = 0;
    virtual HRESULT DetachSources() = 0;
    virtual HRESULT GetInputKindMask(ULONG sourceIndex, ULONG flags, ULONG* kind) = 0;
    // Not used by the engine; S_OK.
    virtual HRESULT Reserved1(ULONG a, ULONG b, ULONG c, ULONG d, ULONG e, ULONG f, ULONG g) = 0;
    // Not used by the engine; answers 0.
    virtual HRESULT Reserved2(ULONG a, ULONG b, ULONG c) = 0;
    virtual HRESULT GetTickInfo(double* tickPeriod, IUnitName** units) = 0;
    virtual HRESULT GetBlockLimit(ULONG* ticks) = 0;
    virtual HRESULT GetDataKind(ULONG* kind) = 0;
    virtual HRESULT GetTimeBase(CalcStreamInfo* info) = 0;

protected:
    ~ICalcEnum() = default;
};

// A stream of event records. Every record starts with tick (i32), fraction (f32), value (f64).
struct IEnumEventEx : IUnknown {
    // Whole records from the position up to `end`; *position receives the new position.
    // S_FALSE once the position is 0x7FFFFFFF (the record's real end), else S_OK.
    virtual HRESULT Next(ULONG bufferBytes, LONG end, void* buffer, ULONG* count,
                         LONG* position) = 0;
    // An event in [start, end) from `from`, forwards (backward 0) or backwards; S_OK when found,
    // the position then at the event, else S_FALSE.
    virtual HRESULT Find(ULONG backward, LONG from, LONG start, LONG end) = 0;
    virtual HRESULT GetPosition(LONG* position) = 0;
    // Not used by the engine; *out null, E_NOTIMPL.
    virtual HRESULT Reserved1(ULONG a, void** out) = 0;
    virtual HRESULT Clone(IEnumEventEx** copy) = 0;
    virtual HRESULT GetRecordSize(ULONG* bytes) = 0;
    virtual HRESULT GetEventTypeId(ULONG* typeId) = 0;
    // Not used by the engine; *out null, E_NOTIMPL.
    virtual HRESULT Reserved2(void** out) = 0;
    virtual HRESULT GetTimeBase(CalcStreamInfo* info) = 0;

protected:
    ~IEnumEventEx() = default;
};

// A stream of float samples.
struct IEnumFloatEx : IUnknown {
    // A second, independent stream over the same data.
    virtual HRESULT Clone(IEnumFloatEx** copy) = 0;
    // Moves by count samples (negative: back); *skipped the distance moved; S_FALSE when short.
    virtual HRESULT Skip(LONG count, LONG* skipped) = 0;
    virtual HRESULT GetPosition(LONG* position) = 0;
    virtual HRESULT GetStatus(WORD* status) = 0;
    // Callers preset *info to (1, 1, 0): some streams fill only the first 16 bytes.
    virtual HRESULT GetStreamInfo(CalcStreamInfo* info) = 0;
    // Up to count samples; S_FALSE when fewer were read.
    virtual HRESULT Next(ULONG count, float* buffer, ULONG* fetched) = 0;

protected:
    ~IEnumFloatEx() = default;
};

// A units object: a base unit with an SI prefix (host prefix index, 0 unknown, 1 or 8 none).
struct IUnitName : IUnknown {
    // Prefix letter and base unit ("mmHg", "kPa").
    virtual HRESULT GetText(IVSKString** text) = 0;
    virtual HRESULT GetBaseUnit(IVSKString** unit) = 0;
    virtual HRESULT GetPrefixIndex(LONG* index) = 0;
    // The factor that turns a value in the prefixed unit into the base unit.
    virtual HRESULT GetMultiplier(double* factor) = 0;

protected:
    ~IUnitName() = default;
};

// The unit names of a calculation's sources, one per source in source order: what a caller
// that starts a calculation itself may hand its Start as `extra` (the engine hands none).
struct IUnitNameList : IUnknown {
    virtual HRESULT GetCount(ULONG* count) = 0;
    // E_INVALIDARG past the last; one reference for the caller.
    virtual HRESULT GetAt(ULONG index, IUnitName** units) = 0;

protected:
    ~IUnitNameList() = default;
};

struct IPrefixedUnitFactory : IUnknown {
    virtual HRESULT CreateUnits(const wchar_t* baseUnit, LONG prefixIndex, IUnitName** units) = 0;

protected:
    ~IPrefixedUnitFactory() = default;
};

// The document's data interface: its channels, virtual channels and channel items.
struct IDocumentData : IUnknown {
    // Finds the channel named `name` or makes it as a virtual channel; a null or empty name
    // makes the next "vch<n>". *createdName (may be null) receives the channel's name.
    virtual HRESULT CreateChannel(ULONG reserved, WORD kind, const wchar_t* name,
                                  BSTR* createdName, CalcChannelRef* channel) = 0;
    // The expression of a virtual channel (empty for a recorded one).
    virtual HRESULT GetChannelText(ULONG reserved, CalcChannelRef channel, BSTR* text) = 0;
    // Installs a virtual channel's expression; a refused expression answers E_INVALIDARG and
    // leaves the channel as it was.
    virtual HRESULT SetChannelText(ULONG reserved, CalcChannelRef channel,
                                   const wchar_t* text) = 0;
    virtual HRESULT SetChannelProperty(ULONG reserved, const wchar_t* name, LONG value) = 0;
    virtual HRESULT SetChannelTitle(ULONG reserved, const wchar_t* name, const wchar_t* title) = 0;
    // Item `index` of a channel's items and their count; S_FALSE past the last.
    virtual HRESULT EnumItems(ULONG reserved, LONG channel, ULONG kind, ULONG index,
                              CalcChannelItem* item, ULONG* count) = 0;
    virtual HRESULT AddItem(ULONG reserved, LONG channel, ULONG kind,
                            const CalcChannelItem* item) = 0;
    // Removes every item with the key and type of `item`.
    virtual HRESULT RemoveItem(ULONG reserved, LONG channel, ULONG kind,
                               const CalcChannelItem* item) = 0;
    // The channel an expression reads as its event source ("vch1", "ch2"); for a calculation
    // ("CMPeakDet(ch3, 0.5, 0)") the first channel it reads.
    virtual HRESULT ResolveChannel(ULONG reserved, const wchar_t* expression,
                                   CalcChannelRef* channel) = 0;
    // A stream of a channel over one record from `start` to `end` (0x7FFFFFFF: its end):
    // kind 0x40000000 an event stream (IEnumEventEx), 0x80000000 a sample stream; the sample
    // stream of a virtual channel of events is that of the recorded channel they stand on.
    virtual HRESULT OpenChannel(ULONG flags, LONG channel, ULONG kind, LONG record, LONG start,
                                LONG end, IUnknown** stream) = 0;
    // Item `index` of the names of a channel's items, which are the virtual channels for
    // AllChannelItems and none for another channel; S_FALSE past the last.
    virtual HRESULT GetItemName(ULONG reserved, LONG channel, ULONG index, BSTR* name) = 0;
    // The item of that name; E_INVALIDARG for none.
    virtual HRESULT FindItem(ULONG reserved, const wchar_t* name, CalcChannelRef* item) = 0;
    // S_OK when the item is a source of events the user can choose (a virtual channel with a
    // title of its own whose calculation gives events), else S_FALSE.
    virtual HRESULT IsEventSource(ULONG reserved, CalcChannelRef item) = 0;

protected:
    ~IDocumentData() = default;
};

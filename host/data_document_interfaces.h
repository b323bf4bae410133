#pragma once

// The host's data document and the objects the host call functions reach through it: items
// (channels and records), range objects, data sources, messages with their result service, and
// the object service.

#include "foundation/ivsk_string.h"
#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

// {C2406F50-F163-11D2-8098-00A0C9E26433}
inline constexpr IID IID_IDataDocument = {0xC2406F50, 0xF163, 0x11D2,
                                          {0x80, 0x98, 0x00, 0xA0, 0xC9, 0xE2, 0x64, 0x33}};
// {CA800C31-F889-11D3-80EE-00A0C9E26433}
inline constexpr IID IID_IDataSource = {0xCA800C31, 0xF889, 0x11D3,
                                        {0x80, 0xEE, 0x00, 0xA0, 0xC9, 0xE2, 0x64, 0x33}};
// {CA800C33-F889-11D3-80EE-00A0C9E26433}: the document's sampling state.
inline constexpr IID IID_IHostSampling = {0xCA800C33, 0xF889, 0x11D3,
                                          {0x80, 0xEE, 0x00, 0xA0, 0xC9, 0xE2, 0x64, 0x33}};
// {CA800C32-F889-11D3-80EE-00A0C9E26433}
inline constexpr IID IID_IResultService = {0xCA800C32, 0xF889, 0x11D3,
                                           {0x80, 0xEE, 0x00, 0xA0, 0xC9, 0xE2, 0x64, 0x33}};
// {8FC37F01-9357-11D4-8112-00A0C9E26433}
inline constexpr IID IID_IChannelItem = {0x8FC37F01, 0x9357, 0x11D4,
                                         {0x81, 0x12, 0x00, 0xA0, 0xC9, 0xE2, 0x64, 0x33}};
// {9D2010C0-F064-11D1-B370-008048E6CE18}
inline constexpr IID IID_IHostObjectService = {0x9D2010C0, 0xF064, 0x11D1,
                                               {0xB3, 0x70, 0x00, 0x80, 0x48, 0xE6, 0xCE, 0x18}};
// {4C6A1E52-0D8B-4F3A-B1C9-7E2D5A8F3B64}
inline constexpr IID IID_IHostPreference = {0x4C6A1E52, 0x0D8B, 0x4F3A,
                                            {0xB1, 0xC9, 0x7E, 0x2D, 0x5A, 0x8F, 0x3B, 0x64}};
// {7B3091F0-7395-11D2-81F7-00C0DFE13362}: a message made by the class registry's CreateMessage.
inline constexpr IID IID_IHostMessage = {0x7B3091F0, 0x7395, 0x11D2,
                                         {0x81, 0xF7, 0x00, 0xC0, 0xDF, 0xE1, 0x33, 0x62}};
// {D78C7904-2F6F-4087-8543-8691558E2E22}
inline constexpr IID IID_IValuePairMessage = {0xD78C7904, 0x2F6F, 0x4087,
                                              {0x85, 0x43, 0x86, 0x91, 0x55, 0x8E, 0x2E, 0x22}};

// {34F8A8CC-4942-4657-8842-9256F168CDDB}
inline constexpr IID IID_IHostRangeObject = {0x34F8A8CC, 0x4942, 0x4657,
                                             {0x88, 0x42, 0x92, 0x56, 0xF1, 0x68, 0xCD, 0xDB}};
// {A778988D-BB83-49C5-94FC-D1ED83198D4B}
inline constexpr IID IID_IHostResult = {0xA778988D, 0xBB83, 0x49C5,
                                        {0x94, 0xFC, 0xD1, 0xED, 0x83, 0x19, 0x8D, 0x4B}};

// Key of the object service in the class registry; the result service's key is
// MOX::GetMessageIdBase().
inline constexpr ULONG HostObjectServiceKey = 0x8000000A;
// Item kinds of IDataDocument::GetItem.
inline constexpr ULONG ChannelItemKind = 2;
// The kind of IDataDocument::GetCount that, while the host samples, answers the index of the
// record it records into.
inline constexpr ULONG SampledRecordKind = 0xC0000000;
// The code under which range objects are asked for and read.
inline constexpr ULONG HostRangeCode = 0x40002000;
// The code of a record's tick count for a channel.
inline constexpr ULONG TickCountCode = 0x80000000;
// The scope of IDataDocument::SetChannelUnits: every record of the channel.
inline constexpr ULONG UnitsEveryRecord = 1;

// A list of channel indices that the host hands out.
struct IChannelIndexList : IUnknown {
    virtual HRESULT GetCount(LONG* count) = 0;
    virtual HRESULT GetChannel(LONG position, LONG* channel) = 0;

protected:
    ~IChannelIndexList() = default;
};

// A range of the data as a range object reads it.
struct HostRangeRecord {
    LONG firstRecord;
    LONG firstTick;
    LONG lastRecord;
    LONG lastTick;
};

struct IDataDocument : IUnknown {
    virtual HRESULT GetChannelCount(LONG* count) = 0;
    // A channel (kind 2) or record by index, one reference for the caller.
    virtual HRESULT GetItem(LONG index, ULONG kind, IUnknown** item) = 0;
    virtual HRESULT GetRecordCount(LONG* count) = 0;
    virtual HRESULT GetCount(ULONG kind, LONG* count) = 0;
    // The range object of [start, end]; E_INVALIDARG for a range beyond the data.
    virtual HRESULT GetRangeObject(ULONG code, LONG start, LONG end, IUnknown** range) = 0;
    virtual HRESULT GetRecord(LONG index, IUnknown** record) = 0;
    virtual HRESULT GetRangeObject2(ULONG code, LONG start, LONG end, IUnknown** range) = 0;
    // S_OK with an object when the range is usable.
    virtual HRESULT TestRange(ULONG code, LONG start, LONG end, IUnknown** range) = 0;
    // The record's length in ticks for the channel.
    virtual HRESULT GetTickCount(IUnknown* record, LONG channel, ULONG code, LONG* ticks) = 0;
    // The channels that depend on the source channel (index, kind), as two lists, one
    // reference each; a null list is empty. `mask` selects what counts (0xFFFF: everything).
    // A failure means the host cannot tell.
    virtual HRESULT GetChannelDependencies(ULONG reserved, LONG sourceIndex, ULONG sourceKind,
                                           ULONG mask, IChannelIndexList** first,
                                           IChannelIndexList** second) = 0;
    // Keeps `data` (IVazorDataChildData) as the document's child data of its type id, in place
    // of any before it; one reference is taken.
    virtual HRESULT SetChildData(ULONG reserved, IUnknown* data) = 0;
    // Lets go of `data` when it is the document's child data; S_FALSE when it is not.
    virtual HRESULT RemoveChildData(ULONG reserved, IUnknown* data) = 0;
    // Every view of the document draws itself again.
    virtual HRESULT UpdateViews(ULONG reserved) = 0;
    // Gives the records of `scope` of the channel the units (IHostUnits): their converted unit
    // and conversion; units without a conversion give back the channel's base unit. The host
    // knows one scope, UnitsEveryRecord; the reserved words are 0.
    virtual HRESULT SetChannelUnits(ULONG reserved, ULONG reserved2, LONG channel, ULONG scope,
                                    IUnknown* units) = 0;
    // The title the user sees of a channel; E_INVALIDARG (and no text) for a channel the
    // document lacks.
    virtual HRESULT GetChannelTitle(LONG channel, ULONG flags, IVSKString** title) = 0;

protected:
    ~IDataDocument() = default;
};

// Whether the host is busy with the document (a recalculation it runs itself) and whether it
// samples into it.
struct IHostSampling : IUnknown {
    // Non-zero while busy.
    virtual HRESULT GetBusyState(ULONG reserved, WORD* busy) = 0;
    // Non-zero while sampling.
    virtual HRESULT GetSamplingState(ULONG reserved, LONG argument, LONG* state) = 0;

protected:
    ~IHostSampling() = default;
};

struct IHostRangeObject : IUnknown {
    virtual HRESULT Read(ULONG code, HostRangeRecord* range) = 0;

protected:
    ~IHostRangeObject() = default;
};

// A source of data: an item of the data document, or what a message is sent about.
struct IDataSource : IUnknown {
    virtual HRESULT SetObject(IUnknown* object) = 0;
    virtual HRESULT GetDataObject(IUnknown** data) = 0;
    // Drops what the host computed or kept for the source.
    virtual HRESULT Reset() = 0;

protected:
    ~IDataSource() = default;
};

struct IChannelItem : IUnknown {
    // Bit 31: always counted; bit 30: counted unless strict.
    virtual HRESULT GetFlags(ULONG* flags) = 0;
    // Display flags: those of clearMask cleared, then those of setMask set.
    virtual HRESULT SetFlags(ULONG setMask, ULONG clearMask) = 0;

protected:
    ~IChannelItem() = default;
};

// The generic two-value message.
struct IValuePairMessage : IUnknown {
    virtual HRESULT SetStrings(IVSKString* first, IVSKString* second) = 0;
    virtual HRESULT SetNumbers(double first, double second) = 0;

protected:
    ~IValuePairMessage() = default;
};

// Sends a message about an item and hands back its result.
struct IResultService : IUnknown {
    virtual HRESULT Post(IUnknown* item, IUnknown* message, ULONG argument, IUnknown** result) = 0;

protected:
    ~IResultService() = default;
};

// The result of a posted message.
struct IHostResult : IUnknown {
    virtual HRESULT Wait(ULONG reserved, ULONG timeout) = 0;

protected:
    ~IHostResult() = default;
};

// The time axis's preferences of a channel (IHostObjectService::GetPreference).
// Its guide lines, items 1 and 2: booleans 0 shown and 1 enabled, value 0 the line's colour.
inline constexpr ULONG GuideLinePreference = 0x800C0084;
// Three options (booleans 0 to 2) and three values (0 to 2).
inline constexpr ULONG TimeAxisOptionsPreference = 0x800C0085;
// Its guide lines' places, items 1 and 2: number 0 the value, strings 0 and 1.
inline constexpr ULONG GuideLinePlacePreference = 0x800C0086;

// The answer to a preference request, read by index per type; E_INVALIDARG for an index the
// answer lacks.
struct IHostPreference : IUnknown {
    virtual HRESULT GetBoolean(ULONG index, VARIANT_BOOL* value) = 0;
    virtual HRESULT GetLong(ULONG index, LONG* value) = 0;
    virtual HRESULT GetNumber(ULONG index, double* value) = 0;
    // A new BSTR for the caller.
    virtual HRESULT GetText(ULONG index, BSTR* text) = 0;

protected:
    ~IHostPreference() = default;
};

struct IHostObjectService : IUnknown {
    // A value by id: 0x800C0009-0x800C000E are the display settings of graphs
    // (host/view_context_interfaces.h).
    virtual HRESULT GetValue(ULONG id, ULONG* value) = 0;
    virtual HRESULT CreateObject(ULONG a, ULONG b, ULONG c, ULONG reserved,
                                 IUnknown** object) = 0;
    // The host object of (code, type id) with the interface; ViewItemCode finds the item of a
    // view type (IHostViewItem).
    virtual HRESULT FindItem(ULONG code, ULONG typeId, ULONG flag, REFIID iid, void** item) = 0;
    // A preference of a channel (its `item`, where the preference has several), one reference
    // for the caller; E_INVALIDARG for a code or item the host does not know.
    virtual HRESULT GetPreference(ULONG code, LONG item, LONG channel,
                                  IHostPreference** answer) = 0;

protected:
    ~IHostObjectService() = default;
};

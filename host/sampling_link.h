#pragma once

// Sampling into a host document: the data source that supplies a recording's samples (a data
// adder of the self-tests, the acquisition hardware's driver on the real host) and the
// document's sampling link, which opens records, takes ticks of data as they become available
// and closes them. The document answers IID_IDocumentSampling; that part answers the link.

#include <cstdint>

#include <boost/rational.hpp>

#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

// {B8B7A576-8192-47D1-BCC0-545E6965E508}: the document's sampling part.
inline constexpr IID IID_IDocumentSampling = {0xB8B7A576, 0x8192, 0x47D1,
                                              {0xBC, 0xC0, 0x54, 0x5E, 0x69, 0x65, 0xE5, 0x08}};
// {53E49453-8EE6-11D2-8211-00C0DFE13362}
inline constexpr IID IID_ISamplingLink = {0x53E49453, 0x8EE6, 0x11D2,
                                          {0x82, 0x11, 0x00, 0xC0, 0xDF, 0xE1, 0x33, 0x62}};
// {53E49452-8EE6-11D2-8211-00C0DFE13362}
inline constexpr IID IID_IVazorDataSource = {0x53E49452, 0x8EE6, 0x11D2,
                                             {0x82, 0x11, 0x00, 0xC0, 0xDF, 0xE1, 0x33, 0x62}};

// Tick and channel periods in seconds, reduced.
using SamplingPeriod = boost::rational<std::int64_t>;

// The constant a data source passes with every channel it sets up.
inline constexpr ULONG SamplingChannelKind = 0x80020003;

struct IVSKChannelDataSource : IUnknown {
    virtual HRESULT Reserved3(ULONG a, ULONG b, ULONG c) = 0;
    // The samples of `channel` for the record being opened: a stream (IID_IEnumFloatEx, one
    // reference for the caller) from the record's first tick on, one sample a channel period.
    virtual HRESULT CreateChannelCalculation(ULONG reserved, LONG channel, IUnknown** samples) = 0;
    virtual HRESULT Reserved5(ULONG a, ULONG b, ULONG c, ULONG d) = 0;

protected:
    ~IVSKChannelDataSource() = default;
};

struct IVazorDataSource : IVSKChannelDataSource {
    // Answered as GetRecordTicks.
    virtual HRESULT Reserved6(LONGLONG* ticks) = 0;
    // The ticks one record of the source holds.
    virtual HRESULT GetRecordTicks(LONGLONG* ticks) = 0;

protected:
    ~IVazorDataSource() = default;
};

// The document's sampling link. A data source sets up the channels, asks whether sampling can
// begin, begins, opens a record, announces ticks as they become available, ends the record and
// ends sampling; the document reads each announced tick of every enabled channel from the
// source's channel streams.
struct ISamplingLink : IUnknown {
    // *can VARIANT_FALSE, with the reason in *reason (the caller frees it), when the document
    // cannot sample now.
    virtual HRESULT CanSample(BSTR* reason, VARIANT_BOOL* can) = 0;
    virtual HRESULT BeginSampling(ULONG reserved) = 0;
    // Opens the next record: its ticks last `tickInterval` seconds and it starts at `startTime`
    // (seconds since 1970). The source is asked for the stream of every enabled channel.
    virtual HRESULT StartRecord(ULONG reserved, IVazorDataSource* source, double tickInterval,
                                double startTime, double reserved2, ULONG reserved3,
                                ULONG reserved4, ULONG recordOption, VARIANT_BOOL reserved5) = 0;
    // `count` more ticks of every enabled channel are available.
    virtual HRESULT TicksAvailable(LONG count) = 0;
    virtual HRESULT EndRecord(ULONG reserved, ULONG* word) = 0;
    virtual HRESULT EndSampling(VARIANT_BOOL reserved) = 0;
    virtual HRESULT Reserved9() = 0;
    virtual HRESULT Reserved10() = 0;
    virtual HRESULT Reserved11() = 0;
    virtual HRESULT Reserved12() = 0;
    virtual HRESULT Reserved13() = 0;
    // Sets up channel `channel` of the records to come: whether it samples (as 0 or 1 and as a
    // VARIANT_BOOL), its settings (the object factory's channel settings), its period and the
    // tick period.
    virtual HRESULT SetChannel(LONG channel, LONG enabled, VARIANT_BOOL enabledFlag,
                               IUnknown* settings, SamplingPeriod channelPeriod,
                               const SamplingPeriod* tickPeriod, ULONG kind,
                               IVazorDataSource* source) = 0;

protected:
    ~ISamplingLink() = default;
};

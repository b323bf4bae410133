#pragma once

// The document's calculation interface: what a calculation run outside a view asks the
// document about its records and sources. A minimal stand-in.

#include "platform/com/unknown.h"
#include "platform/win32/windows_types.h"

struct IChildDataContainer;
struct CalcChannelRef;

// {2BC6F322-B62F-11D2-8227-00C0DFE13362}
inline constexpr IID IID_IChannelContainer = {0x2BC6F322, 0xB62F, 0x11D2,
                                              {0x82, 0x27, 0x00, 0xC0, 0xDF, 0xE1, 0x33, 0x62}};

// The document's channels, recorded and virtual, by reference.
struct IChannelContainer : IUnknown {
    // The channel's object (it answers IDataSource), one reference for the caller; E_INVALIDARG
    // for a reference the document does not have.
    virtual HRESULT FindChannel(const CalcChannelRef& channel, IUnknown** object) = 0;

protected:
    ~IChannelContainer() = default;
};

// The host's own: {2BC6F323-B62F-11D2-8227-00C0DFE13362}
inline constexpr IID IID_ICalcContexts = {0x2BC6F323, 0xB62F, 0x11D2,
                                          {0x82, 0x27, 0x00, 0xC0, 0xDF, 0xE1, 0x33, 0x62}};
// Its key in the class registry.
inline constexpr ULONG CalcContextsKey = 0x80000015;

// The documents behind the contexts the host creates calculations with.
struct ICalcContexts : IUnknown {
    // The host document whose calculations are given `context` (IDocumentCalc::GetCalcContext),
    // one reference for the caller; S_FALSE and null for a context no document gives.
    virtual HRESULT GetDocument(ULONG context, IUnknown** document) = 0;

protected:
    ~ICalcContexts() = default;
};

// {2BC6F321-B62F-11D2-8227-00C0DFE13362}
inline constexpr IID IID_IDocumentCalc = {0x2BC6F321, 0xB62F, 0x11D2,
                                          {0x82, 0x27, 0x00, 0xC0, 0xDF, 0xE1, 0x33, 0x62}};

struct IDocumentCalc : IUnknown {
    // The context a calculation created for this document is given (CreateEnum's context).
    virtual HRESULT GetCalcContext(ULONG* context) = 0;
    // A record's length in ticks; E_INVALIDARG for a record the document does not have.
    virtual HRESULT GetRecordLength(LONG record, LONG* ticks) = 0;
    // A record's tick period in seconds.
    virtual HRESULT GetRecordTiming(LONG record, double* tickPeriod) = 0;
    // Describes a source of a calculation on a record (kind 0: described without a kind) and
    // answers the tick period of the source's data in seconds.
    virtual HRESULT DescribeSource(ULONG kind, LONG record, IUnknown* source,
                                   double* tickPeriod) = 0;
    // The child data the document keeps (host/vazor_interfaces.h); one reference for the caller.
    virtual HRESULT GetChildDataContainer(IChildDataContainer** container) = 0;
    // The container of the document's channels; one reference for the caller.
    virtual HRESULT GetChannelContainer(IChannelContainer** container) = 0;
    // Where the data recorded so far ends: its last record and that record's length in ticks;
    // E_FAIL when the document holds no record.
    virtual HRESULT GetDataEnd(LONG* tick, LONG* record) = 0;

protected:
    ~IDocumentCalc() = default;
};

#pragma once

// What the host call functions reach through the host's view of a document (its vazor
// document): the selection with the current position (the vazor document's slot-65 object),
// the channel objects of a record (data document slot 17 with ChannelObjectCode) or of the
// view (its slot-52 object), and the calculation items behind an item's owner. Only the
// order of the operations is kept, not the host's full tables.

#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

// {710456DC-001C-4750-9311-DAFBDCBE4A80}
inline constexpr IID IID_IHostSelection = {0x710456DC, 0x001C, 0x4750,
                                           {0x93, 0x11, 0xDA, 0xFB, 0xDC, 0xBE, 0x4A, 0x80}};
// {6B1D2E40-8C35-4F7A-9E21-0D4C7B5A3F12}: of the vazor document's slot-52 object.
inline constexpr IID IID_IHostChannelSource = {0x6B1D2E40, 0x8C35, 0x4F7A,
                                               {0x9E, 0x21, 0x0D, 0x4C, 0x7B, 0x5A, 0x3F, 0x12}};
// {6B1D2E41-8C35-4F7A-9E21-0D4C7B5A3F12}
inline constexpr IID IID_IHostChannelObject = {0x6B1D2E41, 0x8C35, 0x4F7A,
                                               {0x9E, 0x21, 0x0D, 0x4C, 0x7B, 0x5A, 0x3F, 0x12}};
// {6B1D2E42-8C35-4F7A-9E21-0D4C7B5A3F12}: an item that knows its owner.
inline constexpr IID IID_IHostOwnedItem = {0x6B1D2E42, 0x8C35, 0x4F7A,
                                           {0x9E, 0x21, 0x0D, 0x4C, 0x7B, 0x5A, 0x3F, 0x12}};
// {6B1D2E43-8C35-4F7A-9E21-0D4C7B5A3F12}: an owner that hands out its items by key.
inline constexpr IID IID_IHostItemOwner = {0x6B1D2E43, 0x8C35, 0x4F7A,
                                           {0x9E, 0x21, 0x0D, 0x4C, 0x7B, 0x5A, 0x3F, 0x12}};
// {E99E1950-6188-11D3-80B1-005004AD3C53}
inline constexpr IID IID_ICalculationItem = {0xE99E1950, 0x6188, 0x11D3,
                                             {0x80, 0xB1, 0x00, 0x50, 0x04, 0xAD, 0x3C, 0x53}};
// {6B1D2E44-8C35-4F7A-9E21-0D4C7B5A3F12}: the message class whose id 0 is the key under which
// an owner hands out its calculation item.
inline constexpr GUID CalculationItemKeyGUID = {0x6B1D2E44, 0x8C35, 0x4F7A,
                                                {0x9E, 0x21, 0x0D, 0x4C, 0x7B, 0x5A, 0x3F, 0x12}};

// {43059510-E8DD-11D3-80EB-005004AD3C53}: the host's item of a view type.
inline constexpr IID IID_IHostViewItem = {0x43059510, 0xE8DD, 0x11D3,
                                          {0x80, 0xEB, 0x00, 0x50, 0x04, 0xAD, 0x3C, 0x53}};
// {6B1D2E45-8C35-4F7A-9E21-0D4C7B5A3F12}: a node of the host's view tree.
inline constexpr IID IID_IHostViewNode = {0x6B1D2E45, 0x8C35, 0x4F7A,
                                          {0x9E, 0x21, 0x0D, 0x4C, 0x7B, 0x5A, 0x3F, 0x12}};
// {6B1D2E46-8C35-4F7A-9E21-0D4C7B5A3F12}
inline constexpr IID IID_IHostView = {0x6B1D2E46, 0x8C35, 0x4F7A,
                                      {0x9E, 0x21, 0x0D, 0x4C, 0x7B, 0x5A, 0x3F, 0x12}};
// {6B1D2E47-8C35-4F7A-9E21-0D4C7B5A3F12}
inline constexpr IID IID_IHostViewClass = {0x6B1D2E47, 0x8C35, 0x4F7A,
                                           {0x9E, 0x21, 0x0D, 0x4C, 0x7B, 0x5A, 0x3F, 0x12}};
// {6B1D2E48-8C35-4F7A-9E21-0D4C7B5A3F12}
inline constexpr IID IID_IHostEnum = {0x6B1D2E48, 0x8C35, 0x4F7A,
                                      {0x9E, 0x21, 0x0D, 0x4C, 0x7B, 0x5A, 0x3F, 0x12}};
// The code under which the host object service finds the item of a view type.
inline constexpr ULONG ViewItemCode = 0x80010016;

// The code under which the data document's GetRangeObject (slot 17) hands out the channel
// object of (record, channel).
inline constexpr ULONG ChannelObjectCode = 0x2000;
// A position half that is not set.
inline constexpr LONG NoPosition = 0x7FFFFFFF;

// A place in the data: a record and a tick in it, each NoPosition when not set.
struct HostPosition {
    LONG record;
    LONG tick;
};

struct IHostSelection : IUnknown {
    // The current position; NoPosition halves when there is none.
    virtual HRESULT GetPosition(HostPosition* position) = 0;
    // The selected region, ends in order; the caller presets them to NoPosition, and an end
    // that is not set is left so.
    virtual HRESULT GetRegion(ULONG reserved, HostPosition* start, HostPosition* end) = 0;
    // No region and no channel selected.
    virtual HRESULT ClearSelection() = 0;
    // Selects the region from start to end (`kind` is the host's word for a selection range),
    // keeping the channels selected.
    virtual HRESULT SelectRange(ULONG kind, HostPosition start, HostPosition end) = 0;
    // Adds the channel to the selection, over the value span from low to high.
    virtual HRESULT SelectChannel(LONG channel, double low, double high) = 0;

protected:
    ~IHostSelection() = default;
};

struct IHostChannelSource : IUnknown {
    // The channel object of the view's channel, one reference for the caller.
    virtual HRESULT GetChannelObject(LONG channel, IUnknown** object) = 0;

protected:
    ~IHostChannelSource() = default;
};

struct IHostChannelObject : IUnknown {
    // The channel's units object, one reference for the caller.
    virtual HRESULT GetUnits(IUnknown** units) = 0;
    // The text of those units (the host decides what `flag` selects), a new BSTR that the
    // caller frees.
    virtual HRESULT GetUnitText(IUnknown* units, LONG flag, BSTR* text) = 0;
    // What turns a value the channel delivers into the unit it shows: shown = (value + offset)
    // × scale.
    virtual HRESULT GetScaleOffset(double* scale, double* offset) = 0;

protected:
    ~IHostChannelObject() = default;
};

// The host's item of a view type.
struct IHostViewItem : IUnknown {
    virtual HRESULT GetTypeId(ULONG* typeId) = 0;

protected:
    ~IHostViewItem() = default;
};

// A walk over objects: each with one reference, S_FALSE (null) after the last.
struct IHostEnum : IUnknown {
    virtual HRESULT Next(IUnknown** item) = 0;

protected:
    ~IHostEnum() = default;
};

// A node of the host's view tree: its child nodes and its views.
struct IHostViewNode : IUnknown {
    virtual HRESULT EnumChildNodes(IHostEnum** nodes) = 0;
    virtual HRESULT EnumViews(IHostEnum** views) = 0;

protected:
    ~IHostViewNode() = default;
};

// A view the host shows.
struct IHostView : IUnknown {
    // The view goes: it is no longer part of the tree.
    virtual HRESULT Close() = 0;
    virtual HRESULT GetViewClass(IUnknown** viewClass) = 0;

protected:
    ~IHostView() = default;
};

struct IHostViewClass : IUnknown {
    // The view type id: the message id of the view class's index.
    virtual HRESULT GetTypeId(ULONG* typeId) = 0;

protected:
    ~IHostViewClass() = default;
};

struct IHostOwnedItem : IUnknown {
    virtual HRESULT GetOwner(IUnknown** owner) = 0;

protected:
    ~IHostOwnedItem() = default;
};

struct IHostItemOwner : IUnknown {
    virtual HRESULT GetItemByKey(ULONG key, IUnknown** item) = 0;

protected:
    ~IHostItemOwner() = default;
};

struct ICalculationItem : IUnknown {
    virtual HRESULT Calculate(LONG argument) = 0;

protected:
    ~ICalculationItem() = default;
};

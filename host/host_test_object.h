#pragma once

// The host's data object {AD6CD303-...} (IID_IHostTestObject): the host document's item 16, the
// host test object of the self-tests and the data source of the preview's record drawers. Its
// whole slot layout is declared here once, so that each user only implements; a slot no user
// names is a placeholder (SlotN) that answers E_NOTIMPL.
//
// Slots are table indexes counting IUnknown's three operations from 0 (the self-tests' "slot
// N"); the record drawers count the same operations from 1 ("its Nth operation" is slot N - 1).
// Operations that users name without a slot follow the numbered ones. Positions, record
// columns and what the drawers' slots hand out: host/vazor_drawing_data.h.

#include "host/framework_interfaces.h"
#include "host/vazor_drawing_data.h"
#include "platform/win32/windows_types.h"

// A position in a host document: the tick within the record, then the record.
struct TickPosition {
    TickPosition() = default;
    TickPosition(LONG record, LONG tick) : mRecordOffset(tick), mRecord(record) {}

    LONG mRecordOffset = 0;
    LONG mRecord = 0;
};

struct IHostTestObject : IUnknown {
    virtual HRESULT Slot3() = 0;
    virtual HRESULT Slot4() = 0;
    virtual HRESULT Slot5() = 0;
    virtual HRESULT Slot6() = 0;
    virtual HRESULT Slot7() = 0;
    virtual HRESULT Slot8() = 0;
    virtual HRESULT Slot9() = 0;
    // Slot 10: the end of `record`, written into `end` (which comes in preset).
    virtual HRESULT GetRecordEnd(LONG record, TickPosition* end) = 0;
    virtual HRESULT Slot11() = 0;
    // Slot 12: a drawer started highlighting; `cookie` is its highlight cookie, which the source
    // may set to the record it highlights.
    virtual HRESULT NotifyHighlight(LONG* cookie) = 0;
    // Slot 13: what a drawer reads of a channel over records (flags with the channel kind in
    // the low byte and the Read* requests); S_FALSE when nothing asked for could be read.
    virtual HRESULT ReadValues(ULONG flags, LONG channel, VazorDraw::VazorValueRead* values) = 0;
    // Slot 14: the kind of a channel's values in a record; S_FALSE when the record has no data.
    virtual HRESULT GetValueKind(ULONG flags, LONG channel, LONG record, ULONG* kind) = 0;
    // Slot 15: a channel's value at a document position.
    virtual HRESULT GetValueAt(ULONG flags, LONG channel, LONGLONG position, double* value) = 0;
    virtual HRESULT Slot16() = 0;
    virtual HRESULT Slot17() = 0;
    virtual HRESULT Slot18() = 0;
    virtual HRESULT Slot19() = 0;
    virtual HRESULT Slot20() = 0;
    virtual HRESULT Slot21() = 0;
    virtual HRESULT Slot22() = 0;
    virtual HRESULT Slot23() = 0;
    virtual HRESULT Slot24() = 0;
    virtual HRESULT Slot25() = 0;
    virtual HRESULT Slot26() = 0;
    virtual HRESULT Slot27() = 0;
    virtual HRESULT Slot28() = 0;
    virtual HRESULT Slot29() = 0;
    virtual HRESULT Slot30() = 0;
    // Slot 31: the channel's events at document positions [first, last), as an
    // IVazorEventEnum (request code 0x40000000 for the drawers).
    virtual HRESULT GetEvents(ULONG flags, LONG channel, ULONG request, LONGLONG first,
                              LONGLONG last, IUnknown** events) = 0;
    virtual HRESULT Slot32() = 0;
    virtual HRESULT Slot33() = 0;
    virtual HRESULT Slot34() = 0;
    virtual HRESULT Slot35() = 0;
    // Slot 36: an IVazorPointSource of a channel's samples in `display`'s record from its
    // column `first` on ([first, last) the span asked for first), rows mapped by `transform`;
    // `lower` and `upper` limit the rows (-1 and 0x7FFFFFFF: no limit).
    virtual HRESULT CreatePointSource(ULONG flags, LONG channel, LONGLONG first, LONGLONG last,
                                      LONG lower, LONG upper,
                                      const VazorDraw::VazorValueTransform* transform,
                                      const VazorDraw::VazorPointDisplay* display,
                                      IUnknown** source) = 0;
    virtual HRESULT Slot37() = 0;
    virtual HRESULT Slot38() = 0;
    virtual HRESULT Slot39() = 0;
    virtual HRESULT Slot40() = 0;
    virtual HRESULT Slot41() = 0;
    virtual HRESULT Slot42() = 0;
    virtual HRESULT Slot43() = 0;
    // Slot 44: the document's own index of a position (two 32-bit words, the first used).
    virtual HRESULT PositionToIndex(LONG tick, LONG record, LONG* index) = 0;
    // Slot 45: the position of such an index, written into `position` (which comes in preset).
    virtual HRESULT IndexToPosition(LONGLONG index, TickPosition* position) = 0;

    // Named without a slot.
    // The records of a channel for a drawer (flags with the channel kind in the low byte).
    virtual HRESULT GetRecords(LONG channel, ULONG flags, ULONG argument, IUnknown** records) = 0;
    // The end position of a record of a channel.
    virtual HRESULT GetRecordLength(LONG channel, LONG record, double* length) = 0;
    // Describes the data for a channel calculation.
    virtual HRESULT DescribeData(ULONG reserved, ULONG word, ULONG flags) = 0;
    // A sample enumerator over [first, end) of a channel source.
    virtual HRESULT OpenSampleRange(ULONG flags, LONG first, LONG end, LONG limit,
                                    IUnknown** enumerator) = 0;
    // S_OK when the channel is one the document shows, S_FALSE when not.
    virtual HRESULT IsChannelVisible(LONG channel) = 0;

protected:
    ~IHostTestObject() = default;
};

// The base of an object that gives some slots a body: every operation answers E_NOTIMPL, with
// null in an object it would hand out.
class HostTestObjectSlots : public IHostTestObject {
public:
    HRESULT Slot3() override { return E_NOTIMPL; }
    HRESULT Slot4() override { return E_NOTIMPL; }
    HRESULT Slot5() override { return E_NOTIMPL; }
    HRESULT Slot6() override { return E_NOTIMPL; }
    HRESULT Slot7() override { return E_NOTIMPL; }
    HRESULT Slot8() override { return E_NOTIMPL; }
    HRESULT Slot9() override { return E_NOTIMPL; }
    HRESULT GetRecordEnd(LONG, TickPosition*) override { return E_NOTIMPL; }
    HRESULT Slot11() override { return E_NOTIMPL; }
    HRESULT NotifyHighlight(LONG*) override { return E_NOTIMPL; }
    HRESULT ReadValues(ULONG, LONG, VazorDraw::VazorValueRead*) override { return E_NOTIMPL; }
    HRESULT GetValueKind(ULONG, LONG, LONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT GetValueAt(ULONG, LONG, LONGLONG, double*) override { return E_NOTIMPL; }
    HRESULT Slot16() override { return E_NOTIMPL; }
    HRESULT Slot17() override { return E_NOTIMPL; }
    HRESULT Slot18() override { return E_NOTIMPL; }
    HRESULT Slot19() override { return E_NOTIMPL; }
    HRESULT Slot20() override { return E_NOTIMPL; }
    HRESULT Slot21() override { return E_NOTIMPL; }
    HRESULT Slot22() override { return E_NOTIMPL; }
    HRESULT Slot23() override { return E_NOTIMPL; }
    HRESULT Slot24() override { return E_NOTIMPL; }
    HRESULT Slot25() override { return E_NOTIMPL; }
    HRESULT Slot26() override { return E_NOTIMPL; }
    HRESULT Slot27() override { return E_NOTIMPL; }
    HRESULT Slot28() override { return E_NOTIMPL; }
    HRESULT Slot29() override { return E_NOTIMPL; }
    HRESULT Slot30() override { return E_NOTIMPL; }
    HRESULT GetEvents(ULONG, LONG, ULONG, LONGLONG, LONGLONG, IUnknown** events) override
    {
        return NoObject(events);
    }
    HRESULT Slot32() override { return E_NOTIMPL; }
    HRESULT Slot33() override { return E_NOTIMPL; }
    HRESULT Slot34() override { return E_NOTIMPL; }
    HRESULT Slot35() override { return E_NOTIMPL; }
    HRESULT CreatePointSource(ULONG, LONG, LONGLONG, LONGLONG, LONG, LONG,
                              const VazorDraw::VazorValueTransform*,
                              const VazorDraw::VazorPointDisplay*, IUnknown** source) override
    {
        return NoObject(source);
    }
    HRESULT Slot37() override { return E_NOTIMPL; }
    HRESULT Slot38() override { return E_NOTIMPL; }
    HRESULT Slot39() override { return E_NOTIMPL; }
    HRESULT Slot40() override { return E_NOTIMPL; }
    HRESULT Slot41() override { return E_NOTIMPL; }
    HRESULT Slot42() override { return E_NOTIMPL; }
    HRESULT Slot43() override { return E_NOTIMPL; }
    HRESULT PositionToIndex(LONG, LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT IndexToPosition(LONGLONG, TickPosition*) override { return E_NOTIMPL; }
    HRESULT GetRecords(LONG, ULONG, ULONG, IUnknown** records) override
    {
        return NoObject(records);
    }
    HRESULT GetRecordLength(LONG, LONG, double*) override { return E_NOTIMPL; }
    HRESULT DescribeData(ULONG, ULONG, ULONG) override { return E_NOTIMPL; }
    HRESULT OpenSampleRange(ULONG, LONG, LONG, LONG, IUnknown** enumerator) override
    {
        return NoObject(enumerator);
    }
    HRESULT IsChannelVisible(LONG) override { return E_NOTIMPL; }

protected:
    ~HostTestObjectSlots() = default;

private:
    static HRESULT NoObject(IUnknown** object)
    {
        if (object != nullptr) *object = nullptr;
        return E_NOTIMPL;
    }
};

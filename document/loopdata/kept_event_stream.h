#pragma once

// The events a channel gave for one host record, as the loop data keeps them, served again as
// an event stream: positions, searches and the end as those of a channel's stored events. A
// calculation that reads the channel may take it in place of running the channel again.

#include <memory>

#include "analysis/calc_interface_ids.h"
#include "document/loopdata/event_record_cache.h"
#include "platform/com/com_ptr.h"

namespace Tavrin {

// What the channel's own stream answers of itself.
struct EventStreamTraits {
    CalcStreamInfo timeBase;
    ULONG typeId = 0;
};

class KeptEventStream final : public SimpleUnknownImp1<IEnumEventEx, 1> {
public:
    // Events `first` to `first + count - 1` of `records`: every event of a record that has
    // ended. Null when one of them is not kept or they do not follow in tick order.
    static ComPtr<IEnumEventEx> Create(std::shared_ptr<const EventRecordCache> records, LONG first, LONG count,
                                       const EventStreamTraits& traits);

    HRESULT Next(ULONG bufferBytes, LONG end, void* buffer, ULONG* count, LONG* position) override;
    HRESULT Find(ULONG backward, LONG from, LONG start, LONG end) override;
    HRESULT GetPosition(LONG* position) override;
    HRESULT Reserved1(ULONG, void** out) override;
    HRESULT Clone(IEnumEventEx** copy) override;
    HRESULT GetRecordSize(ULONG* bytes) override;
    HRESULT GetEventTypeId(ULONG* typeId) override;
    HRESULT Reserved2(void** out) override;
    HRESULT GetTimeBase(CalcStreamInfo* info) override;

private:
    KeptEventStream(std::shared_ptr<const EventRecordCache> records, LONG first, LONG count,
                    const EventStreamTraits& traits);

    LONG TickAt(LONG event) const;
    // The first of the events at or after the tick; the count when none is.
    LONG FirstAt(LONG tick) const;

    // Shared with the loop data, which lets go of its records rather than clearing them.
    std::shared_ptr<const EventRecordCache> m_records;
    LONG m_first;
    LONG m_count;
    EventStreamTraits m_traits;
    LONG m_position = 0;
};

}  // namespace Tavrin

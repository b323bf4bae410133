#pragma once

// The event side of the inter-event enumerator: the positions that cut a sample stream into
// intervals, read from an event stream (kind 1) or an item list (kind 2), eight at a time.

#include "analysis/const_event_iter.h"
#include "analysis/vsk_event_base.h"
#include "kymora/calc/calc_interfaces.h"
#include "kymora/calc/item_list.h"
#include "platform/com/com_ptr.h"

#include <array>
#include <optional>

namespace InterEventEnums {

class EventSide {
public:
    enum class Kind { None = 0, Events = 1, Items = 2 };

    EventSide() = default;
    EventSide(const EventSide&) = delete;
    EventSide& operator=(const EventSide&) = delete;
    ~EventSide() { Clear(); }

    // An event stream when the source offers one, else an item list; false for neither.
    bool Attach(IUnknown* source);
    void Clear();
    Kind GetKind() const noexcept { return kind_; }

    // The source's stream information; S_FALSE without a source.
    HRESULT GetTimeBase(CalcStreamInfo* info) const;
    // Moves the source to `tick` (its own seek when it is a calculation, else a find there)
    // and empties the buffer.
    void Seek(LONG tick);
    // Stands on the last event at or before `tick`, else on the first after it, and reads.
    void StartAt(LONG tick);

    // Whether a record is buffered; an empty buffer is refilled first unless the source ended.
    bool HasEvent();
    // The current record's tick; with nothing buffered, the source's position.
    LONG CurrentTick();
    void Advance();
    // The last read answered S_FALSE and its records are used.
    bool Finished();

private:
    bool Refill();
    void ReleaseItems();
    HRESULT Find(ULONG backward, LONG from, LONG start, LONG end);

    using EventIter = VSKEvent::ConstEventIterBase<IEnumEventEx, VSKEventBase,
                                                   VSKEvent::DynamicStoragePolicy,
                                                   VSKEvent::PODEventBufferSizePolicy, 8>;
    static constexpr ULONG ItemsPerRead = 8;

    Kind kind_ = Kind::None;
    ComPtr<IUnknown> source_;
    // Engaged while the source is an event stream.
    std::optional<EventIter> events_;
    ComPtr<IEnumItemList> list_;
    std::array<CalcListItem, ItemsPerRead> items_{};
    ULONG itemCount_ = 0;
    ULONG itemIndex_ = 0;
    HRESULT itemResult_ = S_OK;
    LONG itemPosition_ = 0;
};

}  // namespace InterEventEnums

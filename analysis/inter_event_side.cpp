/*
 * Puts an event stream and an item list behind one cursor over ticks. Attach picks the kind, and
 * the other methods branch on it. Seek and StartAt move the source and must drop the buffer, which
 * holds records of the old place; StartAt also reads, so it comes before a walk. The walk then
 * asks HasEvent, reads CurrentTick and calls Advance, with Refill fetching the next batch when the
 * buffer is used up.
 */
#include "analysis/inter_event_side.h"

#include <algorithm>
#include <cstdint>

namespace InterEventEnums {

bool EventSide::Attach(IUnknown* source)
{
    // A failed attach therefore leaves Kind::None, for which the other methods do nothing or
    // answer as an ended source.
    Clear();
    if (source == nullptr)
        return false;
    ComPtr<IEnumEventEx> events;
    if (SUCCEEDED(source->QueryInterface(IID_IEnumEventEx,
                                         reinterpret_cast<void**>(events.ReleaseAndGetAddressOf()))) &&
        events) {
        events_.emplace();
        events_->Attach(events.Get());
        kind_ = Kind::Events;
    } else if (SUCCEEDED(source->QueryInterface(
                   IID_IEnumItemList, reinterpret_cast<void**>(list_.ReleaseAndGetAddressOf()))) &&
               list_) {
        kind_ = Kind::Items;
    } else {
        return false;
    }
    // Kept beside the typed interface because Seek asks the source itself whether it is a
    // calculation.
    source_ = ComPtr<IUnknown>(source);
    return true;
}

void EventSide::Clear()
{
    ReleaseItems();
    // Without this, a list attached after an ended one would look finished before its first read.
    itemResult_ = S_OK;
    itemPosition_ = 0;
    list_.Reset();
    events_.reset();
    source_.Reset();
    kind_ = Kind::None;
}

HRESULT EventSide::GetTimeBase(CalcStreamInfo* info) const
{
    *info = CalcStreamInfo{};
    switch (kind_) {
    case Kind::Events:
        return events_->GetEnumerator()->GetTimeBase(info);
    case Kind::Items:
        return list_->GetTimeBase(info);
    case Kind::None:
        break;
    }
    return S_FALSE;
}

HRESULT EventSide::Find(ULONG backward, LONG from, LONG start, LONG end)
{
    switch (kind_) {
    case Kind::Events:
        return events_->GetEnumerator()->Find(backward, from, start, end);
    case Kind::Items:
        return list_->Find(backward, from, start, end);
    case Kind::None:
        break;
    }
    return E_FAIL;
}

void EventSide::Seek(LONG tick)
{
    if (kind_ == Kind::None)
        return;
    ComPtr<ICalcEnum> calculation;
    if (SUCCEEDED(source_->QueryInterface(
            IID_ICalcEnum, reinterpret_cast<void**>(calculation.ReleaseAndGetAddressOf()))) &&
        calculation) {
        calculation->SetPosition(tick);
    } else {
        LONG position = 0;
        if (kind_ == Kind::Events)
            events_->GetEnumerator()->GetPosition(&position);
        else
            list_->GetPosition(&position);
        // A source already in place is left alone. The range covers the one tick, and its upper
        // end never goes beyond CalcEndTick.
        if (position != tick)
            Find(0, tick, tick, tick == CalcEndTick ? tick : tick + 1);
    }
    if (kind_ == Kind::Events)
        events_->Reset();
    else
        ReleaseItems();
}

void EventSide::StartAt(LONG tick)
{
    if (kind_ == Kind::None)
        return;
    // A stream resumed inside an interval needs the event that opened it: the last one at or
    // before the tick (a backward find answers those strictly before `from`).
    const auto after = static_cast<LONG>(std::min<std::int64_t>(std::int64_t{tick} + 1, CalcEndTick - 1));
    // For tick 110 the backward find starts from 111 with limit 112, so an event at 110 itself is
    // found. Near the end both are capped, to CalcEndTick - 1 and CalcEndTick.
    const auto limit = static_cast<LONG>(std::min<std::int64_t>(std::int64_t{after} + 1, CalcEndTick));
    // No event at or before the tick: the stream starts outside an interval, so the first one from
    // the tick on is wanted.
    if (Find(1, after, 0, limit) != S_OK)
        Find(0, tick, tick, CalcEndTick);
    if (kind_ == Kind::Events)
        events_->Reset();
    else
        ReleaseItems();
    // For an item list this also renews itemResult_, which still tells of the read before the
    // move.
    Refill();
}

bool EventSide::Refill()
{
    if (kind_ == Kind::Events)
        return events_->Refill();
    if (kind_ != Kind::Items)
        return false;
    // The references in the old batch must be released before the list writes new items over them.
    ReleaseItems();
    ULONG fetched = 0;
    itemResult_ = list_->Next(ItemsPerRead, CalcEndTick, items_.data(), &fetched, &itemPosition_);
    // The count is held to the array's size, since it bounds both the walk and the release.
    itemCount_ = std::min(fetched, ItemsPerRead);
    return itemCount_ > 0;
}

// Each buffered item owns a reference to its object. Clearing the array and the counts makes a
// second call harmless, as when Clear follows a move.
void EventSide::ReleaseItems()
{
    for (ULONG i = 0; i < itemCount_; ++i) {
        if (items_[i].object != nullptr)
            items_[i].object->Release();
    }
    items_ = {};
    itemCount_ = itemIndex_ = 0;
}

bool EventSide::HasEvent()
{
    switch (kind_) {
    case Kind::Events:
        // Finished is asked before reading, so an ended source is not read again from here.
        return events_->Current() != nullptr || (!Finished() && Refill());
    case Kind::Items:
        return itemIndex_ < itemCount_ || (!Finished() && Refill());
    case Kind::None:
        break;
    }
    return false;
}

LONG EventSide::CurrentTick()
{
    switch (kind_) {
    case Kind::Events: {
        // Such records never yield an event, and the far tick lets the enumerator fill all its
        // samples without waiting for one.
        if (events_->RecordSize() < sizeof(std::int32_t))
            return CalcEndTick;
        const VSKEventBase* current = events_->Current();
        return current != nullptr ? current->tick : events_->Position();
    }
    case Kind::Items:
        return itemIndex_ < itemCount_ ? items_[itemIndex_].tick : itemPosition_;
    case Kind::None:
        break;
    }
    return CalcEndTick;
}

void EventSide::Advance()
{
    if (kind_ == Kind::Events) {
        events_->Advance();
    } else if (kind_ == Kind::Items && ++itemIndex_ >= itemCount_) {
        // The result is not needed here: an empty batch shows up in the next HasEvent or Finished.
        Refill();
    }
}

bool EventSide::Finished()
{
    switch (kind_) {
    case Kind::Events:
        // Records too short to hold a tick give no events.
        return events_->RecordSize() < sizeof(std::int32_t) ||
               (events_->LastResult() == S_FALSE && events_->Current() == nullptr);
    case Kind::Items:
        // S_FALSE can arrive together with the last items, so they must be used up as well.
        return itemResult_ == S_FALSE && itemIndex_ >= itemCount_;
    case Kind::None:
        break;
    }
    return true;
}

}  // namespace InterEventEnums

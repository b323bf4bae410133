#pragma once

// An item list over memory, served in the order given (a host may hand items out of order),
// whose items carry counted objects.

#include "kymora/calc/item_list.h"

#include <atomic>
#include <vector>

namespace tavrin_test {

// Counts the references it is given, so a test sees every one handed back.
class CountedObject final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++count; }
    ULONG Release() override { return --count; }

    std::atomic<ULONG> count{0};
};

class VectorItemList final : public IEnumItemList {
public:
    // One reference for the caller; each item handed out carries `object` (may be null).
    static VectorItemList* Create(std::vector<LONG> ticks, IUnknown* object);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++count_; }
    ULONG Release() override;

    HRESULT Next(ULONG count, LONG end, CalcListItem* items, ULONG* fetched, LONG* position) override;
    HRESULT Find(ULONG backward, LONG from, LONG start, LONG end) override;
    HRESULT GetPosition(LONG* position) override;
    HRESULT GetTimeBase(CalcStreamInfo* info) override;

    std::vector<LONG> ticks;
    // More items are still to come: running out is not the end.
    bool more = false;
    CalcStreamInfo timeBase;

private:
    VectorItemList(std::vector<LONG> values, IUnknown* object) : ticks(std::move(values)), object_(object) {}
    ~VectorItemList() = default;

    std::atomic<ULONG> count_{1};
    IUnknown* object_;
    // Index of the next item to hand out.
    std::size_t next_ = 0;
};

}  // namespace tavrin_test

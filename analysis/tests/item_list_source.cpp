/*
 * Serves list items from a tick vector in memory, in stored order and without sorting. One index
 * is the shared cursor: a successful search moves it, fetching advances it, and position queries
 * read it.
 */
#include "item_list_source.h"

#include <algorithm>

namespace tavrin_test {

HRESULT CountedObject::QueryInterface(REFIID iid, void** object)
{
    *object = nullptr;
    if (iid != IID_IUnknown)
        return E_NOINTERFACE;
    *object = this;
    AddRef();
    return S_OK;
}

VectorItemList* VectorItemList::Create(std::vector<LONG> ticks, IUnknown* object)
{
    return new VectorItemList(std::move(ticks), object);
}

HRESULT VectorItemList::QueryInterface(REFIID iid, void** object)
{
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IEnumItemList)
        return E_NOINTERFACE;
    *object = static_cast<IEnumItemList*>(this);
    AddRef();
    return S_OK;
}

ULONG VectorItemList::Release()
{
    // Kept in a local because the members are gone once the object deletes itself.
    const ULONG left = --count_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT VectorItemList::Next(ULONG count, LONG end, CalcListItem* items, ULONG* fetched, LONG* position)
{
    ULONG written = 0;
    while (written < count && next_ < ticks.size() && ticks[next_] < end) {
        // Each item carries its own reference, which the receiver must release.
        if (object_ != nullptr)
            object_->AddRef();
        items[written++] = CalcListItem{ticks[next_++], 7, object_};
    }
    *fetched = written;
    GetPosition(position);
    // Stopping at `end` or `count` still gives S_OK, even with nothing written.
    return next_ < ticks.size() || more ? S_OK : S_FALSE;
}

HRESULT VectorItemList::Find(ULONG backward, LONG from, LONG start, LONG end)
{
    // Needs start < end. With ticks {5, 10} in range and from 10, forward lands on 10, backward on
    // 5.
    const LONG f = std::clamp(from, start, end - 1);
    if (!backward) {
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            if (ticks[i] >= f && ticks[i] < end) {
                next_ = i;
                return S_OK;
            }
        }
        return S_FALSE;
    }
    for (std::size_t i = ticks.size(); i-- > 0;) {
        if (ticks[i] < f && ticks[i] >= start) {
            next_ = i;
            return S_OK;
        }
    }
    // A miss leaves the cursor unmoved.
    return S_FALSE;
}

HRESULT VectorItemList::GetPosition(LONG* position)
{
    // Exhausted with `more` set and last tick 40, this reports 41.
    if (next_ < ticks.size())
        *position = ticks[next_];
    else
        *position = more && !ticks.empty() ? ticks.back() + 1 : CalcEndTick;
    return S_OK;
}

HRESULT VectorItemList::GetTimeBase(CalcStreamInfo* info)
{
    *info = timeBase;
    return S_OK;
}

}  // namespace tavrin_test

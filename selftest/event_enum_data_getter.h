#pragma once

// The data getter the self-test routines read a calculation's events through: the analysis
// engine's getter as an object of their own stack.

#include <functional>
#include <vector>

#include "analysis/enum_getter_base.h"
#include "platform/com/com_ptr.h"

namespace ExtLib {

class EventEnumDataGetter final : public EnumGetterBase {
public:
    // Mode 1 reads offline; mode 0 follows the data while it is added and calls `completion`
    // when the record ends, before it stops.
    EventEnumDataGetter(IUnknown* source, ULONG mode) : EnumGetterBase(source, mode) {}
    EventEnumDataGetter(std::function<void()> completion, IUnknown* source, ULONG mode)
        : EnumGetterBase(source, std::move(completion), mode)
    {
    }

    // It lives on its owner's stack: references never delete it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    using EnumGetterBase::GetRecordData;
    // Every event of `record` from its start, 100 a call, until a call gives none. False when
    // the enumeration cannot be started or the events counted differ from those kept.
    template <class TBufType>
    bool GetRecordData(LONG record, std::vector<TBufType>& out);
};

template <class TBufType>
bool EventEnumDataGetter::GetRecordData(LONG record, std::vector<TBufType>& out)
{
    constexpr ULONG bufferRecords = 100;
    std::vector<TBufType> buffer(bufferRecords);
    out.clear();
    if (!SetSources(TickPosition(record, 0))) return false;
    ComPtr<IEnumEventEx> events;
    events.Attach(GetEnumInterface());
    if (!events) return false;
    if (out.capacity() < bufferRecords) out.reserve(bufferRecords);
    std::size_t total = 0;
    ULONG count = 0;
    LONG next = 0;
    events->Next(bufferRecords * sizeof(TBufType), 0x7FFFFFFF, buffer.data(), &count, &next);
    while (count > 0) {
        total += count;
        out.insert(out.end(), buffer.begin(), buffer.begin() + count);
        count = 0;
        events->Next(bufferRecords * sizeof(TBufType), 0x7FFFFFFF, buffer.data(), &count, &next);
    }
    if (out.size() != total) return false;
    if (IsRunning()) Stop();
    return true;
}

}  // namespace ExtLib

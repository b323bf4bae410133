#pragma once

// Host-like sources over memory, for tests that need to watch what a cursor asks of its source.

#include "analysis/vsk_event_base.h"
#include "kymora/calc/calc_interfaces.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

namespace tavrin_test {

// Samples 0..available-1 of a vector; past them the end (S_FALSE) or, while growing, "no data
// yet" (S_OK with nothing).
class VectorFloatSource final : public IEnumFloatEx {
public:
    // One reference for the caller.
    static VectorFloatSource* Create(std::vector<float> samples);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++count_; }
    ULONG Release() override;

    HRESULT Clone(IEnumFloatEx** copy) override;
    HRESULT Skip(LONG count, LONG* skipped) override;
    HRESULT GetPosition(LONG* position) override;
    HRESULT GetStatus(WORD* status) override;
    HRESULT GetStreamInfo(CalcStreamInfo* info) override;
    HRESULT Next(ULONG count, float* buffer, ULONG* fetched) override;

    std::vector<float> samples;
    LONG available = 0;
    bool growing = false;
    int reads = 0;
    int skips = 0;
    // Samples handed out so far.
    long long delivered = 0;

private:
    explicit VectorFloatSource(std::vector<float> values);
    ~VectorFloatSource() = default;

    std::atomic<ULONG> count_{1};
    LONG position_ = 0;
};

// Event records in tick order, served as a channel's event stream is. Records of any type
// that starts with the event head.
class VectorEventSource final : public IEnumEventEx {
public:
    static VectorEventSource* Create(const std::vector<VSKEventBase>& events) { return CreateOf(events); }
    template <class Record>
    static VectorEventSource* CreateOf(const std::vector<Record>& records)
    {
        static_assert(std::is_trivially_copyable_v<Record> && sizeof(Record) >= sizeof(VSKEventBase));
        std::vector<std::byte> bytes(records.size() * sizeof(Record));
        if (!records.empty())
            std::memcpy(bytes.data(), records.data(), bytes.size());
        return new VectorEventSource(std::move(bytes), sizeof(Record));
    }

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++count_; }
    ULONG Release() override;

    HRESULT Next(ULONG bufferBytes, LONG end, void* buffer, ULONG* count, LONG* position) override;
    HRESULT Find(ULONG backward, LONG from, LONG start, LONG end) override;
    HRESULT GetPosition(LONG* position) override;
    HRESULT Reserved1(ULONG, void** out) override;
    HRESULT Clone(IEnumEventEx** copy) override;
    HRESULT GetRecordSize(ULONG* bytes) override;
    HRESULT GetEventTypeId(ULONG* typeId) override;
    HRESULT Reserved2(void** out) override;
    HRESULT GetTimeBase(CalcStreamInfo* info) override;

    int fetches = 0;

private:
    VectorEventSource(std::vector<std::byte> records, ULONG recordSize)
        : records_(std::move(records)), record_size_(recordSize)
    {
    }
    ~VectorEventSource() = default;

    std::size_t Count() const { return records_.size() / record_size_; }
    LONG TickAt(std::size_t index) const;
    // The first record at or after the tick.
    std::size_t FirstAtOrAfter(LONG tick) const;

    std::vector<std::byte> records_;
    ULONG record_size_;
    std::atomic<ULONG> count_{1};
    LONG position_ = 0;
};

}  // namespace tavrin_test

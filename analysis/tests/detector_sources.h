#pragma once

// Sources for the beat detectors' tests: a sample stream whose copies share its data, and an
// event stream over the same data; both can grow block by block as while sampling, and say
// that they have ended only once the last block has arrived.

#include "analysis/vsk_event_base.h"
#include "kymora/calc/calc_interfaces.h"

#include <atomic>
#include <memory>
#include <vector>

namespace tavrin_test {

struct GrowingData {
    std::vector<float> samples;
    std::vector<VSKEventBase> events;
    // Samples 0..available-1 exist; an event is known once `reveal` samples follow it.
    LONG available = 0;
    LONG reveal = 0;
    bool growing = false;

    static std::shared_ptr<GrowingData> Whole(std::vector<float> samples, std::vector<VSKEventBase> events);
    // The last tick before which every event is known.
    LONG KnownEnd() const { return growing ? available - reveal : EEH3::EndTick; }
};

class SharedFloatSource final : public IEnumFloatEx {
public:
    // One reference for the caller; `clonable` false refuses copies.
    static SharedFloatSource* Create(std::shared_ptr<GrowingData> data, bool clonable = true);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return ++count_; }
    ULONG Release() override;

    HRESULT Clone(IEnumFloatEx** copy) override;
    HRESULT Skip(LONG count, LONG* skipped) override;
    HRESULT GetPosition(LONG* position) override;
    HRESULT GetStatus(WORD* status) override;
    HRESULT GetStreamInfo(CalcStreamInfo* info) override;
    HRESULT Next(ULONG count, float* buffer, ULONG* fetched) override;

private:
    SharedFloatSource(std::shared_ptr<GrowingData> data, bool clonable) : data_(std::move(data)), clonable_(clonable) {}
    ~SharedFloatSource() = default;

    std::shared_ptr<GrowingData> data_;
    bool clonable_;
    std::atomic<ULONG> count_{1};
    LONG position_ = 0;
};

class SharedEventSource final : public IEnumEventEx {
public:
    static SharedEventSource* Create(std::shared_ptr<GrowingData> data);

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

private:
    explicit SharedEventSource(std::shared_ptr<GrowingData> data) : data_(std::move(data)) {}
    ~SharedEventSource() = default;

    std::shared_ptr<GrowingData> data_;
    std::atomic<ULONG> count_{1};
    LONG position_ = 0;
};

}  // namespace tavrin_test

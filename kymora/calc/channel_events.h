#pragma once

#include "kymora/calc/calc_api.h"
#include "kymora/calc/calc_interfaces.h"
#include "kymora/calc/ref_counted.h"

#include <cstddef>

namespace kymora {
class Channel;
class Document;
}

namespace kymora::calc {

// The events a document channel holds in one record as an event stream. Records are whole:
// the largest event's size (at least the 16-byte header), shorter events padded with zeros.
// The position reaches 0x7FFFFFFF (and Next answers S_FALSE) only at the record's real end;
// while the record grows, running out of events is "no data yet" (S_OK, no records).
class KYMORA_CALC_API ChannelEventSource final : public IEnumEventEx, public RefCounted<ChannelEventSource> {
public:
    static ChannelEventSource* create(const Document& document, std::size_t record, std::size_t channel);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return add_ref(); }
    ULONG Release() override { return release(); }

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
    friend class RefCounted<ChannelEventSource>;
    ChannelEventSource(const Document& document, std::size_t record, std::size_t channel);
    ~ChannelEventSource() = default;

    // Index of the first event of the record at or after tick.
    std::size_t first_at(LONG tick) const;
    std::size_t record_end() const;

    const Document& document_;
    const Channel& channel_;
    std::size_t channel_index_;
    std::size_t record_;
    ULONG record_size_ = 16;
    LONG position_ = 0;
};

}  // namespace kymora::calc

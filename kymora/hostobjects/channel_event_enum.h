#pragma once

#include "host/vazor_drawing_data.h"
#include "kymora/calc/calc_interfaces.h"
#include "kymora/hostobjects/counted_object.h"
#include "platform/com/com_ptr.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace kymora::hostobjects {

class HostDocument;

// The events of one channel of a host document at document positions [first, last), record by
// record: each record's event stream is opened when the walk reaches it, and its events before
// the first position are passed over. Keeps the document. Made with no reference.
class ChannelEventEnum final : public CountedObject<IVazorEventEnum> {
public:
    // The stream of the channel's events in a record; null when it has none.
    using OpenStream = std::function<ComPtr<IEnumEventEx>(std::size_t record)>;

    ChannelEventEnum(HostDocument& host, OpenStream open, std::int64_t first, std::int64_t last);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    HRESULT Next(ULONG count, VazorDraw::VazorEvent* events, ULONG* fetched) override;

private:
    // Fills `pending_` from the current record, moving on to the next one when a record's
    // events end; false when nothing more will come.
    bool Refill();

    ComPtr<HostDocument> host_;
    OpenStream open_;
    std::int64_t last_;
    std::size_t record_ = 0;
    std::int64_t recordStart_ = 0;  // the document position of record_'s tick 0
    std::int64_t firstTick_ = 0;    // in record_: the events before it are passed over
    ComPtr<IEnumEventEx> stream_;
    LONG streamPosition_ = -1;  // where the stream's last Next left it
    ULONG recordSize_ = 0;
    ULONG kind_ = 0;
    std::vector<std::byte> buffer_;
    std::deque<VazorDraw::VazorEvent> pending_;
    bool ended_ = false;
};

}  // namespace kymora::hostobjects

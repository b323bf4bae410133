/*
 * Gives the events of a document between two document positions as one sequence, although each
 * record has its own stream. Next serves events from a queue, and when that is empty Refill reads
 * a batch from the current record's stream, moving on to later records as streams run out.
 * Positions count through the whole document while event ticks count from their record's start, so
 * the record's start is carried along to compare the two. Once the end is reached it stays
 * reached.
 */
#include "kymora/hostobjects/channel_event_enum.h"

#include "kymora/document.h"
#include "kymora/hostobjects/document_data_object.h"
#include "kymora/hostobjects/host_document.h"

#include <cstring>

namespace kymora::hostobjects {

namespace {

// The events a stream is asked for at once.
constexpr std::size_t BatchEvents = 64;
// The header every event record begins with: tick (int32), fraction (float), value (double).
constexpr ULONG EventHeaderBytes = 16;

}  // namespace

ChannelEventEnum::ChannelEventEnum(HostDocument& host, OpenStream open, std::int64_t first,
                                   std::int64_t last)
    : host_(&host), open_(std::move(open)), last_(last)
{
    const kymora::Document& document = host.document();
    // A negative start is taken as 0. A start that lies in no record leaves the enumeration ended
    // from the outset.
    const auto at = PositionInDocument(document, std::max<std::int64_t>(first, 0));
    if (!at) {
        ended_ = true;
        return;
    }
    record_ = static_cast<std::size_t>(at->mRecord);
    recordStart_ = RecordStartPosition(document, record_);
    // Applies to the starting record alone; Refill sets it to 0 on moving to the next one.
    firstTick_ = at->mRecordOffset;
}

HRESULT ChannelEventEnum::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = iid == IID_IUnknown || iid == IID_IVazorEventEnum ? static_cast<IVazorEventEnum*>(this)
                                                                : nullptr;
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT ChannelEventEnum::Next(ULONG count, VazorDraw::VazorEvent* events, ULONG* fetched)
{
    if (fetched == nullptr || (events == nullptr && count > 0)) return E_POINTER;
    ULONG given = 0;
    // The queue is emptied before another read, so events left from a batch larger than the
    // request come first in the next call.
    while (given < count && (!pending_.empty() || Refill())) {
        events[given++] = pending_.front();
        pending_.pop_front();
    }
    *fetched = given;
    // S_FALSE can come with events: asking for 10 when 4 remain gives 4 and S_FALSE.
    return given == count ? S_OK : S_FALSE;
}

bool ChannelEventEnum::Refill()
{
    const kymora::Document& document = host_->document();
    // Loops because a batch may add nothing, for instance when all its events lie before the first
    // tick.
    while (!ended_ && pending_.empty()) {
        if (record_ >= document.record_count() || recordStart_ >= last_) {
            ended_ = true;
            break;
        }
        if (!stream_) {
            stream_ = open_(record_);
            if (!stream_ || FAILED(stream_->GetRecordSize(&recordSize_)) ||
                recordSize_ < EventHeaderBytes) {
                ended_ = true;
                break;
            }
            if (FAILED(stream_->GetEventTypeId(&kind_))) kind_ = 0;
            buffer_.resize(std::size_t{recordSize_} * BatchEvents);
            // Set to -1 so that a new stream is not compared with the position its predecessor
            // stopped at.
            streamPosition_ = -1;
        }
        ULONG read = 0;
        LONG position = 0;
        const HRESULT hr = stream_->Next(static_cast<ULONG>(buffer_.size()), CalcEndTick,
                                         buffer_.data(), &read, &position);
        if (FAILED(hr)) {
            ended_ = true;
            break;
        }
        for (ULONG i = 0; i < read; ++i) {
            const std::byte* at = buffer_.data() + std::size_t{i} * recordSize_;
            VazorDraw::VazorEvent event;
            event.record = static_cast<LONG>(record_);
            std::memcpy(&event.tick, at, sizeof event.tick);
            std::memcpy(&event.fraction, at + 4, sizeof event.fraction);
            event.kind = kind_;
            if (event.tick < firstTick_) continue;
            // The end is excluded: in a record starting at 1000 with an end of 1500, tick 499 is
            // given and tick 500 ends the whole enumeration. This relies on events coming in
            // rising order.
            if (recordStart_ + event.tick >= last_) {
                ended_ = true;
                break;
            }
            pending_.push_back(event);
        }
        // Events queued before the end was met are still handed out, as the answer depends on the
        // queue alone.
        if (ended_) break;
        // A record's stream that ends, or neither gives nor moves (nothing more yet), hands over
        // to the next record.
        const bool stuck = read == 0 && position == streamPosition_;
        streamPosition_ = position;
        if (hr == S_FALSE || stuck) {
            // The start must grow by the length of the record being left, so this comes before the
            // index moves on. Resetting the stream makes the next turn open the new record's.
            recordStart_ += document.record_length(record_);
            ++record_;
            firstTick_ = 0;
            stream_.Reset();
        }
    }
    return !pending_.empty();
}

}  // namespace kymora::hostobjects

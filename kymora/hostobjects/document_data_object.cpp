/*
 * Answers questions about a document's channels and records by reading the document and its
 * calculation engine at the time of the call; the only state kept here is the reference to the
 * owner. Channel numbers are sorted into recorded, virtual or unknown before any lookup. The ticks
 * of the records lie end to end on one 64-bit axis, and PositionInDocument and RecordStartPosition
 * convert between that axis and a tick within a record. Events and points are handed out as
 * separate objects built around the owner.
 */
#include "kymora/hostobjects/document_data_object.h"

#include "kymora/calc/calc_document.h"
#include "kymora/calc/channel_events.h"
#include "kymora/calc/document_data.h"
#include "kymora/document.h"
#include "kymora/hostobjects/channel_event_enum.h"
#include "kymora/hostobjects/channel_point_source.h"
#include "kymora/hostobjects/host_document.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace kymora::hostobjects {
namespace {

constexpr ULONG SampleValues = 1;
constexpr ULONG EventValues = 2;

// Record lengths and offsets are 64-bit but go out as a LONG, so values beyond it stick at the
// limit instead of wrapping: 3000000000 becomes 2147483647.
LONG clamped(std::int64_t ticks)
{
    return static_cast<LONG>(std::clamp<std::int64_t>(ticks, -0x80000000LL, 0x7FFFFFFF));
}

// The result refers to a string inside the channel and must not be kept longer than the channel.
const std::wstring& UnitOf(const RecordChannel& part)
{
    return part.calibrated_unit.empty() ? part.base_unit : part.calibrated_unit;
}

// Turns the null of a nothrow new into E_OUTOFMEMORY and otherwise adds a reference for the
// caller. On failure *object is left alone, so the callers null it beforehand.
template <class Made>
HRESULT HandOut(Made* made, IUnknown** object)
{
    if (made == nullptr) return E_OUTOFMEMORY;
    made->AddRef();
    *object = made;
    return S_OK;
}

}  // namespace

// Walks the records, taking off each length until the position falls inside one. The loop stops
// short of the last record, which takes whatever remains: with lengths 100 and 50, position 100
// gives record 1, tick 0, and position 170 gives record 1, tick 70. An empty record before the
// last is passed over.
std::optional<TickPosition> PositionInDocument(const kymora::Document& document,
                                               std::int64_t position)
{
    if (position < 0 || document.record_count() == 0) return std::nullopt;
    std::int64_t first = 0;
    std::size_t record = 0;
    for (; record + 1 < document.record_count(); ++record) {
        const std::int64_t length = document.record(record).length();
        if (position < first + length) break;
        first += length;
    }
    return TickPosition(static_cast<LONG>(record), clamped(position - first));
}

// The record number must not exceed the record count; PositionToIndex checks it before calling.
std::int64_t RecordStartPosition(const kymora::Document& document, std::size_t record)
{
    std::int64_t start = 0;
    for (std::size_t r = 0; r < record; ++r) start += document.record(r).length();
    return start;
}

// Interfaces other than its own, IUnknown included, are left to the owner, since COM expects one
// identity for an object and its parts.
HRESULT DocumentDataObject::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IHostTestObject) {
        *object = static_cast<IHostTestObject*>(this);
        AddRef();
        return S_OK;
    }
    return owner_.QueryInterface(iid, object);
}

ULONG DocumentDataObject::AddRef() { return owner_.AddRef(); }

ULONG DocumentDataObject::Release() { return owner_.Release(); }

bool DocumentDataObject::IsRecordedChannel(LONG channel) const
{
    return channel >= 0 && static_cast<std::size_t>(channel) < owner_.document().channel_count();
}

// The cast through ULONG keeps a number with its top bit set from being sign-extended to 64 bits,
// so -1 is read as 4294967295. The lower bound is tested first so that the subtraction cannot
// wrap.
std::optional<std::size_t> DocumentDataObject::VirtualChannel(LONG channel) const
{
    const auto index = static_cast<std::size_t>(static_cast<ULONG>(channel));
    if (index < calc::VirtualChannelBase ||
        index - calc::VirtualChannelBase >= owner_.engine().virtual_channel_count())
        return std::nullopt;
    return index - calc::VirtualChannelBase;
}

bool DocumentDataObject::IsRecord(LONG record) const
{
    return record >= 0 && static_cast<std::size_t>(record) < owner_.document().record_count();
}

HRESULT DocumentDataObject::GetRecordEnd(LONG record, TickPosition* end)
{
    if (end == nullptr) return E_POINTER;
    if (!IsRecord(record)) return E_INVALIDARG;
    *end = TickPosition(record, clamped(owner_.document().record(static_cast<std::size_t>(record)).length()));
    return S_OK;
}

HRESULT DocumentDataObject::NotifyHighlight(LONG* cookie)
{
    if (cookie == nullptr) return E_POINTER;
    const std::size_t records = owner_.document().record_count();
    // Without records the cookie keeps the caller's value and the call still succeeds.
    if (records > 0) *cookie = static_cast<LONG>(records - 1);
    return S_OK;
}

HRESULT DocumentDataObject::ReadValues(ULONG flags, LONG channel, VazorDraw::VazorValueRead* values)
{
    if (values == nullptr) return E_POINTER;
    if (!IsRecordedChannel(channel)) return S_FALSE;
    const kymora::Document& document = owner_.document();
    if (document.record_count() == 0) return S_FALSE;
    // The last record is clamped first and then bounds the first one, so a reversed or oversized
    // range still names existing records: with 3 records, 5 to 9 becomes 2 to 2. The return above
    // for zero records is needed because the upper limit would be -1, below the lower one, which
    // std::clamp does not allow.
    const auto last = static_cast<std::size_t>(
        std::clamp<LONG>(values->lastRecord, 0, static_cast<LONG>(document.record_count()) - 1));
    const auto first = static_cast<std::size_t>(std::clamp<LONG>(values->firstRecord, 0, static_cast<LONG>(last)));
    bool read = false;
    if ((flags & VazorDraw::ReadTransform) != 0) {
        values->transform = {};
        read = true;
    }
    // The unit is taken from the first record of the clamped range, whatever the later ones use.
    if ((flags & VazorDraw::ReadUnit) != 0) {
        values->unit = VSK::String(UnitOf(document.record(first).channel(static_cast<std::size_t>(channel))).c_str());
        read = true;
    }
    if ((flags & VazorDraw::ReadRange) != 0) {
        // The bounds start reversed and stay so when no number is found; minimum and maximum are
        // then left untouched.
        double least = INFINITY, largest = -INFINITY;
        for (std::size_t r = first; r <= last; ++r) {
            const RecordChannel& part = document.record(r).channel(static_cast<std::size_t>(channel));
            for (std::size_t tick = 0; tick < part.samples.size(); ++tick) {
                const double value = part.conversion.to_calibrated(part.samples[tick]);
                if (std::isnan(value)) continue;
                least = std::min(least, value);
                largest = std::max(largest, value);
            }
        }
        if (least <= largest) {
            values->minimum = least;
            values->maximum = largest;
            read = true;
        }
    }
    return read ? S_OK : S_FALSE;
}

HRESULT DocumentDataObject::GetValueKind(ULONG, LONG channel, LONG record, ULONG* kind)
{
    if (kind == nullptr) return E_POINTER;
    if (!IsRecord(record)) return E_INVALIDARG;
    const kymora::Document& document = owner_.document();
    const Record& data = document.record(static_cast<std::size_t>(record));
    if (IsRecordedChannel(channel)) {
        if (data.channel(static_cast<std::size_t>(channel)).samples.empty()) return S_FALSE;
        *kind = SampleValues;
        return S_OK;
    }
    const auto index = VirtualChannel(channel);
    if (!index) return E_INVALIDARG;
    if (data.length() == 0) return S_FALSE;
    // Fetching the plan may throw, and the exception must not cross the COM call, so the kind is
    // then reported as not available.
    try {
        const auto plan = owner_.engine().virtual_channel_plan(*index);
        *kind = plan->output_kind == CalcKindEventSource ? EventValues : SampleValues;
    } catch (const std::exception&) {
        return S_FALSE;
    }
    return S_OK;
}

HRESULT DocumentDataObject::GetValueAt(ULONG, LONG channel, LONGLONG position, double* value)
{
    if (value == nullptr) return E_POINTER;
    if (!IsRecordedChannel(channel)) return E_INVALIDARG;
    const kymora::Document& document = owner_.document();
    const auto at = PositionInDocument(document, position);
    if (!at) return E_INVALIDARG;
    const RecordChannel& part = document.record(static_cast<std::size_t>(at->mRecord))
                                    .channel(static_cast<std::size_t>(channel));
    // PositionInDocument places positions past the end in the last record, and a channel that was
    // not sampled can hold less than its record, so the offset is checked against this channel's
    // own samples.
    if (at->mRecordOffset < 0 || static_cast<std::size_t>(at->mRecordOffset) >= part.samples.size())
        return E_INVALIDARG;
    *value = part.conversion.to_calibrated(part.samples[static_cast<std::size_t>(at->mRecordOffset)]);
    return S_OK;
}

// Prepares a function that opens the event stream of one record and passes it to the enumerator,
// so no record is opened here. Recorded and virtual channels end up behind the same function type;
// a virtual channel whose plan yields something other than events is refused.
HRESULT DocumentDataObject::GetEvents(ULONG, LONG channel, ULONG, LONGLONG first, LONGLONG last,
                                      IUnknown** events)
{
    if (events == nullptr) return E_POINTER;
    *events = nullptr;
    ChannelEventEnum::OpenStream open;
    if (IsRecordedChannel(channel)) {
        const kymora::Document& document = owner_.document();
        // The document is held by reference, so the function must not run after the document is
        // gone.
        open = [&document, channel](std::size_t record) {
            ComPtr<IEnumEventEx> stream;
            stream.Attach(calc::ChannelEventSource::create(document, record, static_cast<std::size_t>(channel)));
            return stream;
        };
    } else if (const auto index = VirtualChannel(channel)) {
        std::shared_ptr<const calc::CalcPlan> plan;
        try {
            plan = owner_.engine().virtual_channel_plan(*index);
        } catch (const std::exception&) {
            return E_INVALIDARG;
        }
        if (plan->output_kind != CalcKindEventSource) return E_INVALIDARG;
        const calc::CalcDocument& engine = owner_.engine();
        // The plan is captured by value to share its ownership, because the local pointer ends
        // with this call while the function runs later. A throw while opening gives an empty
        // stream pointer.
        open = [&engine, plan](std::size_t record) {
            ComPtr<IEnumEventEx> stream;
            try {
                const ComPtr<IUnknown> opened = engine.open(*plan, record);
                opened->QueryInterface(IID_IEnumEventEx, reinterpret_cast<void**>(stream.ReleaseAndGetAddressOf()));
            } catch (const std::exception&) {
                stream.Reset();
            }
            return stream;
        };
    } else {
        return E_INVALIDARG;
    }
    return HandOut(new (std::nothrow) ChannelEventEnum(owner_, std::move(open), first, last), events);
}

HRESULT DocumentDataObject::CreatePointSource(ULONG, LONG channel, LONGLONG first, LONGLONG,
                                              LONG lower, LONG upper,
                                              const VazorDraw::VazorValueTransform* transform,
                                              const VazorDraw::VazorPointDisplay* display,
                                              IUnknown** source)
{
    if (source == nullptr) return E_POINTER;
    *source = nullptr;
    if (transform == nullptr || display == nullptr) return E_POINTER;
    if (!IsRecordedChannel(channel) || !IsRecord(display->record) || display->numerator <= 0 ||
        display->denominator <= 0)
        return E_INVALIDARG;
    return HandOut(new (std::nothrow) ChannelPointSource(owner_, static_cast<std::size_t>(channel), *display,
                                                          *transform, lower, upper, first),
                   source);
}

HRESULT DocumentDataObject::PositionToIndex(LONG tick, LONG record, LONG* index)
{
    if (index == nullptr) return E_POINTER;
    if (!IsRecord(record)) return E_INVALIDARG;
    // The sum is made in 64 bits and split into words, so index must have room for two LONGs:
    // position 4294967301 gives 5 and then 1. The tick is not checked against the record's length.
    const std::int64_t position = RecordStartPosition(owner_.document(), static_cast<std::size_t>(record)) + tick;
    const auto bits = static_cast<std::uint64_t>(position);
    index[0] = static_cast<LONG>(static_cast<std::uint32_t>(bits));
    index[1] = static_cast<LONG>(static_cast<std::uint32_t>(bits >> 32));
    return S_OK;
}

HRESULT DocumentDataObject::IndexToPosition(LONGLONG index, TickPosition* position)
{
    if (position == nullptr) return E_POINTER;
    const auto at = PositionInDocument(owner_.document(), index);
    if (!at) return E_INVALIDARG;
    *position = *at;
    return S_OK;
}

HRESULT DocumentDataObject::IsChannelVisible(LONG channel)
{
    return IsRecordedChannel(channel) || VirtualChannel(channel) ? S_OK : S_FALSE;
}

}  // namespace kymora::hostobjects

#pragma once

#include "host/host_test_object.h"

#include <cstdint>
#include <optional>

namespace kymora {
class Document;
}

namespace kymora::hostobjects {

class HostDocument;

// A host document's data object (IID_IHostTestObject): the one object of the document that
// answers the interface, as its item 16, to the self-tests and to the preview's record drawers
// (through the vazor data source). A part of the document, whose references are the
// document's and whose QueryInterface answers the document's other interfaces.
//
// Channels are the document's recorded ones (their index) and its virtual channels
// (VirtualChannelBase + n); values are in the channel's calibrated unit. Positions are
// document positions (host/vazor_drawing_data.h). Besides the placeholders:
// - GetRecordEnd: (the record's length, the record); E_INVALIDARG, `end` untouched, for a
//   record the document lacks. Its cost does not grow with the record.
// - NotifyHighlight: the cookie becomes the newest record, the one the host records into.
// - ReadValues: a recorded channel's transform (none: {1, 0}), its unit and the least and
//   largest of its samples over [firstRecord, lastRecord]; S_FALSE for other channels or
//   when no sample is a number.
// - GetValueKind: 1 for samples, 2 for events; S_FALSE when the record holds none of them.
// - GetValueAt: a recorded channel's sample; E_INVALIDARG outside its samples.
// - GetEvents: an IVazorEventEnum of a channel's events (the recorded channel's own, a
//   virtual channel's calculated ones) from a position on, record by record.
// - CreatePointSource: an IVazorPointSource of a recorded channel's samples.
// - PositionToIndex: the document position of (tick, record) in two 32-bit words (low
//   first); E_INVALIDARG for a record it lacks.
// - IndexToPosition: the (record, tick) of a position, in the first record whose ticks reach
//   past it (the last record for a position at or past the end); E_INVALIDARG, `position`
//   untouched, for a negative position or a document without records.
// - IsChannelVisible: S_OK for a recorded channel or a virtual channel the document has.
class DocumentDataObject final : public HostTestObjectSlots {
public:
    explicit DocumentDataObject(HostDocument& owner) : owner_(owner) {}
    DocumentDataObject(const DocumentDataObject&) = delete;
    DocumentDataObject& operator=(const DocumentDataObject&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetRecordEnd(LONG record, TickPosition* end) override;
    HRESULT NotifyHighlight(LONG* cookie) override;
    HRESULT ReadValues(ULONG flags, LONG channel, VazorDraw::VazorValueRead* values) override;
    HRESULT GetValueKind(ULONG flags, LONG channel, LONG record, ULONG* kind) override;
    HRESULT GetValueAt(ULONG flags, LONG channel, LONGLONG position, double* value) override;
    HRESULT GetEvents(ULONG flags, LONG channel, ULONG request, LONGLONG first, LONGLONG last,
                      IUnknown** events) override;
    HRESULT CreatePointSource(ULONG flags, LONG channel, LONGLONG first, LONGLONG last,
                              LONG lower, LONG upper,
                              const VazorDraw::VazorValueTransform* transform,
                              const VazorDraw::VazorPointDisplay* display,
                              IUnknown** source) override;
    HRESULT PositionToIndex(LONG tick, LONG record, LONG* index) override;
    HRESULT IndexToPosition(LONGLONG index, TickPosition* position) override;
    HRESULT IsChannelVisible(LONG channel) override;

private:
    bool IsRecordedChannel(LONG channel) const;
    // The index of a virtual channel of the document's engine; none for another channel.
    std::optional<std::size_t> VirtualChannel(LONG channel) const;
    bool IsRecord(LONG record) const;

    HostDocument& owner_;
};

// The (record, tick) of a document position as IndexToPosition gives it; none for a negative
// position or a document without records.
std::optional<TickPosition> PositionInDocument(const kymora::Document& document,
                                               std::int64_t position);
// The document position of the start of a record.
std::int64_t RecordStartPosition(const kymora::Document& document, std::size_t record);

}  // namespace kymora::hostobjects

#pragma once

#include "host/vazor_drawing_data.h"
#include "kymora/hostobjects/counted_object.h"
#include "kymora/hostobjects/record_columns.h"
#include "platform/com/com_ptr.h"

#include <cstddef>
#include <cstdint>

namespace kymora::hostobjects {

class HostDocument;

// A recorded channel's samples in one record reduced to one vertical pair per column at a
// compression (host/vazor_drawing_data.h): the pair of column c runs from the row of the least
// to one row past the row of the largest of the column's samples (calibrated) and the sample
// before the column. Row of a value v: floor((offset + v) x scale + 0.5), within +-16000 and
// the limits, plus the top the caller gives. Keeps the document. Made with no reference.
class ChannelPointSource final : public CountedObject<IVazorPointSource> {
public:
    // No row limit: a lower limit below 0, an upper one of 0x7FFFFFFF.
    ChannelPointSource(HostDocument& host, std::size_t channel,
                       const VazorDraw::VazorPointDisplay& display,
                       const VazorDraw::VazorValueTransform& transform, LONG lower, LONG upper,
                       std::int64_t first);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    HRESULT GetPoints(LONG x, LONG top, LONG columns, POINT* points, ULONG capacity,
                      ULONG* given, LONG* consumed) override;
    HRESULT GetPosition(LONG* record, LONGLONG* column) override;
    HRESULT GetPointKind(ULONG* kind) override;
    HRESULT GetExtent(LONGLONG* columns) override;

private:
    LONG Row(double value) const;

    ComPtr<HostDocument> host_;
    std::size_t channel_;
    std::size_t record_;
    RecordColumns columns_;
    VazorDraw::VazorValueTransform transform_;
    LONG lower_;
    LONG upper_;
    std::int64_t position_;
    std::int64_t extent_ = 0;
};

}  // namespace kymora::hostobjects

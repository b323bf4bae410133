#pragma once

#include "kymora/hostobjects/counted_object.h"
#include "kymora/hostobjects/record_columns.h"
#include "kymora/services/vazor_data.h"
#include "platform/com/com_ptr.h"

#include <cstdint>

namespace kymora::hostobjects {

class VazorDataSource;

// A record timeline over a vazor data source's document. The columns are worked out again
// when the compression changes, when a sink notice arrives, and when the document's record
// count or its last record's length is not what they were worked out for. It is also the
// drawers' IVazorRecordPositions. Made with no reference.
class VazorRecordTimeline final : public CountedObject<IVazorRecordPositions> {
public:
    VazorRecordTimeline(ULONG flags, IUnknown* source);

    HRESULT QueryInterface(REFIID iid, void** object) override;

    HRESULT SetSource(ULONG flags, IUnknown* source) override;
    HRESULT SetCompression(LONGLONG numerator, LONGLONG denominator) override;
    HRESULT GetCompression(LONGLONG* numerator, LONGLONG* denominator) override;
    HRESULT Locate(LONGLONG column, LONG* record, LONGLONG* offset) override;
    HRESULT NextRecord(LONG record, LONG* next) override;
    HRESULT GetRecordInfo(LONG record, VazorRecordInfo* info) override;
    HRESULT GetNewestColumn(LONGLONG* column) override;
    HRESULT ColumnOfTick(LONG record, LONGLONG tick, LONGLONG* column) override;
    // 0xFF000000 once after the source changed.
    HRESULT TakePendingChanges(ULONG* mask) override;

    HRESULT SamplingStarted(ULONG) override { return Renew(); }
    HRESULT BlockStarted(LONG, LONGLONG, LONGLONG, LONGLONG, LONG, LONG, LONG, WORD) override
    {
        return Renew();
    }
    HRESULT NewData(ULONG) override { return Renew(); }
    HRESULT BlockEnded(LONG, LONG) override { return Renew(); }
    HRESULT SamplingStopped(WORD) override { return Renew(); }
    HRESULT SinkNotice(ULONG, ULONG) override { return S_OK; }

    HRESULT Operation19() override { return E_NOTIMPL; }
    HRESULT Operation20() override { return E_NOTIMPL; }
    HRESULT GetFirstPosition(LONG record, LONGLONG column, LONGLONG* position) override;

private:
    // The columns of the document as it is now.
    const RecordColumns& Columns();
    HRESULT Renew();

    ComPtr<IUnknown> source_;
    VazorDataSource* data_ = nullptr;  // source_'s, while it is one
    ULONG flags_;
    std::int64_t numerator_ = 10;
    std::int64_t denominator_ = 1;
    RecordColumns columns_{10, 1};
    bool stale_ = true;
    std::size_t records_seen_ = 0;
    std::int64_t last_length_seen_ = 0;
    ULONG pending_ = 0;
};

}  // namespace kymora::hostobjects

/*
 * Converts between vazor columns and positions in a document's records, under a compression of
 * numerator over denominator. Queries that need column data go through Columns(), which works the
 * layout out again only when it is out of date. SetSource, SetCompression and the sink notices
 * that reach Renew just mark it stale, so a run of notices costs one rebuild at the next query.
 * Without a source the timeline acts as one over a document with no records.
 */
#include "kymora/hostobjects/vazor_record_timeline.h"

#include "kymora/document.h"
#include "kymora/hostobjects/vazor_data_source.h"

#include <algorithm>
#include <vector>

namespace kymora::hostobjects {

namespace {

constexpr ULONG EverythingChanged = 0xFF000000;

// Null without a source. Callers that dereference the result first check the record against the
// column count, which is 0 in that case.
const kymora::Document* document_of(const VazorDataSource* data)
{
    return data == nullptr ? nullptr : &data->host().document();
}

}  // namespace

VazorRecordTimeline::VazorRecordTimeline(ULONG flags, IUnknown* source) : flags_(flags)
{
    SetSource(flags, source);
}

HRESULT VazorRecordTimeline::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = iid == IID_IUnknown || iid == IID_IVazorRecordTimeline ||
                      iid == IID_IVazorRecordPositions
                  ? static_cast<IVazorRecordPositions*>(this)
                  : nullptr;
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// Both checks come before any member changes, so a refused source leaves the former one in place.
// A null source is accepted and detaches the timeline.
HRESULT VazorRecordTimeline::SetSource(ULONG flags, IUnknown* source)
{
    VazorDataSource* data = nullptr;
    if (source != nullptr) {
        ComPtr<IVazorTimelineSource> vazor;
        if (FAILED(source->QueryInterface(IID_IVazorTimelineSource,
                                          reinterpret_cast<void**>(vazor.ReleaseAndGetAddressOf()))))
            return E_INVALIDARG;
        data = dynamic_cast<VazorDataSource*>(vazor.Get());
        if (data == nullptr) return E_INVALIDARG;
    }
    // This reference keeps the plain pointer data_ valid; the one in `vazor` ends with its block.
    // The two members must change together.
    source_ = ComPtr<IUnknown>(source);
    data_ = data;
    flags_ = flags;
    stale_ = true;
    pending_ = EverythingChanged;
    return S_OK;
}

HRESULT VazorRecordTimeline::SetCompression(LONGLONG numerator, LONGLONG denominator)
{
    if (numerator <= 0 || denominator <= 0) return E_INVALIDARG;
    numerator_ = numerator;
    denominator_ = denominator;
    columns_ = RecordColumns(numerator, denominator);
    // The new RecordColumns has no record lengths yet. The document itself has not changed, so
    // without this flag Columns() would return it unfilled.
    stale_ = true;
    return S_OK;
}

HRESULT VazorRecordTimeline::GetCompression(LONGLONG* numerator, LONGLONG* denominator)
{
    if (numerator == nullptr || denominator == nullptr) return E_POINTER;
    *numerator = numerator_;
    *denominator = denominator_;
    return S_OK;
}

const RecordColumns& VazorRecordTimeline::Columns()
{
    const kymora::Document* document = document_of(data_);
    const std::size_t records = document == nullptr ? 0 : document->record_count();
    const std::int64_t last = records == 0 ? 0 : document->record(records - 1).length();
    // The count and the last length catch a recording that grows without a notice. A change in an
    // earlier record's length alone is seen only through stale_.
    if (stale_ || records != records_seen_ || last != last_length_seen_) {
        std::vector<std::int64_t> lengths;
        lengths.reserve(records);
        for (std::size_t r = 0; r < records; ++r) lengths.push_back(document->record(r).length());
        columns_.set_lengths(lengths);
        records_seen_ = records;
        last_length_seen_ = last;
        stale_ = false;
    }
    return columns_;
}

HRESULT VazorRecordTimeline::Renew()
{
    stale_ = true;
    return S_OK;
}

HRESULT VazorRecordTimeline::Locate(LONGLONG column, LONG* record, LONGLONG* offset)
{
    if (record == nullptr || offset == nullptr) return E_POINTER;
    const RecordColumns::Location at = Columns().locate(column);
    *record = static_cast<LONG>(at.record);
    *offset = at.record < 0 ? column : at.offset;
    // The outputs are written for S_FALSE too: a column that belongs to no record gives a negative
    // record and comes back unchanged as the offset.
    return at.inside ? S_OK : S_FALSE;
}

HRESULT VazorRecordTimeline::NextRecord(LONG record, LONG* next)
{
    if (next == nullptr) return E_POINTER;
    *next = static_cast<LONG>(Columns().next(record));
    return *next < 0 ? S_FALSE : S_OK;
}

HRESULT VazorRecordTimeline::GetRecordInfo(LONG record, VazorRecordInfo* info)
{
    if (info == nullptr) return E_POINTER;
    const RecordColumns& columns = Columns();
    if (record < 0 || static_cast<std::size_t>(record) >= columns.record_count())
        return E_INVALIDARG;
    const Record& data = document_of(data_)->record(static_cast<std::size_t>(record));
    info->startColumn = columns.start(static_cast<std::size_t>(record));
    info->columns = columns.span(static_cast<std::size_t>(record));
    info->startTime = data.start_time();
    info->sampleInterval = data.tick_period();
    info->duration = static_cast<double>(data.length()) * data.tick_period();
    return S_OK;
}

HRESULT VazorRecordTimeline::GetNewestColumn(LONGLONG* column)
{
    if (column == nullptr) return E_POINTER;
    const RecordColumns& columns = Columns();
    *column = columns.end();
    return columns.has_data() ? S_OK : S_FALSE;
}

HRESULT VazorRecordTimeline::ColumnOfTick(LONG record, LONGLONG tick, LONGLONG* column)
{
    if (column == nullptr) return E_POINTER;
    const RecordColumns& columns = Columns();
    if (record < 0 || static_cast<std::size_t>(record) >= columns.record_count())
        return E_INVALIDARG;
    // Ticks past the record's end count on through the records after it.
    auto r = static_cast<std::size_t>(record);
    const kymora::Document& document = *document_of(data_);
    // With records of 100 and 50 ticks, tick 120 of record 0 becomes tick 20 of record 1, and tick
    // 100 its tick 0. The last record takes whatever is left, even past its end.
    while (r + 1 < columns.record_count() && tick >= document.record(r).length()) {
        tick -= document.record(r).length();
        ++r;
    }
    *column = columns.start(r) + columns.column_floor(tick);
    return S_OK;
}

HRESULT VazorRecordTimeline::GetFirstPosition(LONG record, LONGLONG column, LONGLONG* position)
{
    if (position == nullptr) return E_POINTER;
    const RecordColumns& columns = Columns();
    if (record < 0 || static_cast<std::size_t>(record) >= columns.record_count())
        return E_INVALIDARG;
    const kymora::Document& document = *document_of(data_);
    LONGLONG before = 0;
    // Positions count ticks across all records, while `column` counts from this record's start.
    // After records of 100 and 50 ticks, a column of record 2 whose first tick is 5 gives 155; a
    // negative tick counts as 0.
    for (std::size_t r = 0; r < static_cast<std::size_t>(record); ++r) before += document.record(r).length();
    *position = before + std::max<LONGLONG>(columns.tick_ceil(column), 0);
    return S_OK;
}

// Reading clears the mask. Only an accepted SetSource fills it: new compression or new data is not
// reported here.
HRESULT VazorRecordTimeline::TakePendingChanges(ULONG* mask)
{
    if (mask == nullptr) return E_POINTER;
    *mask = pending_;
    pending_ = 0;
    return S_OK;
}

}  // namespace kymora::hostobjects

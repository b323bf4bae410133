/*
 * Turns recorded samples into pairs of points for drawing, a column at a time. GetPoints maps each
 * column to a range of ticks, finds the least and largest calibrated value there and lets Row turn
 * them into rows. position_ moves on by the columns consumed, so successive calls continue where
 * the last one stopped, and extent_ adds up the same columns from zero.
 */
#include "kymora/hostobjects/channel_point_source.h"

#include "kymora/document.h"
#include "kymora/hostobjects/host_document.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kymora::hostobjects {

namespace {

// Rows beyond this distance from the top are drawn at it: GDI's coordinates stay small.
constexpr double FarthestRow = 16000.0;
constexpr LONG NoUpperLimit = 0x7FFFFFFF;

}  // namespace

ChannelPointSource::ChannelPointSource(HostDocument& host, std::size_t channel,
                                       const VazorDraw::VazorPointDisplay& display,
                                       const VazorDraw::VazorValueTransform& transform,
                                       LONG lower, LONG upper, std::int64_t first)
    : host_(&host),
      channel_(channel),
      record_(static_cast<std::size_t>(display.record)),
      columns_(display.numerator, display.denominator),
      transform_(transform),
      lower_(lower),
      upper_(upper),
      position_(first)
{
}

HRESULT ChannelPointSource::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) return E_POINTER;
    *object = iid == IID_IUnknown || iid == IID_IVazorPointSource
                  ? static_cast<IVazorPointSource*>(this)
                  : nullptr;
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

LONG ChannelPointSource::Row(double value) const
{
    // Adding 0.5 before floor rounds to the nearest row: offset 0, scale -2 and value 3.3 give
    // -6.6, then -6.1, so row -7.
    double row = std::floor((transform_.offset + value) * transform_.scale + 0.5);
    // NaN is replaced first, because clamp would let it through and converting it to LONG is
    // undefined.
    row = std::clamp(std::isnan(row) ? 0.0 : row, -FarthestRow, FarthestRow);
    if (lower_ >= 0) row = std::max(row, static_cast<double>(lower_));
    if (upper_ != NoUpperLimit) row = std::min(row, static_cast<double>(upper_));
    return static_cast<LONG>(row);
}

HRESULT ChannelPointSource::GetPoints(LONG x, LONG top, LONG columns, POINT* points,
                                      ULONG capacity, ULONG* given, LONG* consumed)
{
    if (given == nullptr || consumed == nullptr || (points == nullptr && capacity > 0))
        return E_POINTER;
    *given = 0;
    *consumed = 0;
    if (columns <= 0) return S_OK;
    // A column needs two points, so with less room the loop could not consume one and a caller
    // could repeat the call forever.
    if (capacity < 2) return E_INVALIDARG;
    const kymora::Document& document = host_->document();
    const RecordChannel& part = document.record(record_).channel(channel_);
    const SampleStore& samples = part.samples;
    const auto length = static_cast<std::int64_t>(samples.size());
    const auto calibrated = [&](std::int64_t tick) {
        return part.conversion.to_calibrated(samples[static_cast<std::size_t>(tick)]);
    };
    while (*consumed < columns && *given + 2 <= capacity) {
        const std::int64_t column = position_ + *consumed;
        const std::int64_t from = std::max<std::int64_t>(columns_.tick_ceil(column), 0);
        // Past the last sample nothing more is drawn: the rest is passed at once.
        if (from >= length) {
            *consumed = columns;
            break;
        }
        const std::int64_t to = std::min(columns_.tick_ceil(column + 1), length);
        double least = std::numeric_limits<double>::infinity();
        double largest = -least;
        // Starting one sample early joins the column to the one before it. With bounds 20 and 30,
        // ticks 19 to 29 are read; when both are 20, as with columns narrower than a sample, tick
        // 19 alone is read and its value is held.
        for (std::int64_t tick = std::max<std::int64_t>(from - 1, 0); tick < std::max(to, from); ++tick) {
            const double value = calibrated(tick);
            if (std::isnan(value)) continue;
            least = std::min(least, value);
            largest = std::max(largest, value);
        }
        // False when no number was seen, since infinity is not below minus infinity; the column
        // then gives no points but is still consumed.
        if (least <= largest) {
            const LONG a = Row(least);
            const LONG b = Row(largest);
            const LONG px = x + static_cast<LONG>(*consumed);
            // A negative scale puts the largest value on top, hence min and max. The extra row
            // keeps a flat column visible: rows 40 and 40 give 40 to 41.
            points[(*given)++] = {px, top + std::min(a, b)};
            points[(*given)++] = {px, top + std::max(a, b) + 1};
        }
        ++*consumed;
    }
    position_ += *consumed;
    extent_ += *consumed;
    return S_OK;
}

HRESULT ChannelPointSource::GetPosition(LONG* record, LONGLONG* column)
{
    if (record == nullptr || column == nullptr) return E_POINTER;
    *record = static_cast<LONG>(record_);
    *column = position_;
    return S_OK;
}

HRESULT ChannelPointSource::GetPointKind(ULONG* kind)
{
    if (kind == nullptr) return E_POINTER;
    *kind = VazorDraw::ColumnPairPoints;
    return S_OK;
}

HRESULT ChannelPointSource::GetExtent(LONGLONG* columns)
{
    if (columns == nullptr) return E_POINTER;
    *columns = extent_;
    return S_OK;
}

}  // namespace kymora::hostobjects

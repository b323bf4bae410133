/*
 * Wraps the host's COM interfaces in calls that answer with C++ values. The Query functions read a
 * units object into plain structs, and the methods of CalibratorHost reach records, sampling units
 * and samples through the host document. Each call asks for the interface it needs at the time of
 * the call, so no host interface is kept between calls. A missing interface or a failed call comes
 * back as null, zero or an empty optional, and the failure code itself is dropped.
 */
#include "calibration/calibrator_host.h"

#include <algorithm>
#include <cmath>

#include "host/com_helpers.h"
#include "host/data_document_interfaces.h"
#include "host/host_calls.h"
#include "host/host_getters.h"
#include "host/host_view_interfaces.h"
#include "host/tavrin_document.h"
#include "kymora/calc/calc_interfaces.h"

namespace Tavrin {
namespace {

using MOX::Query;

// Takes over the string: copies it and frees the original, so the caller must not use `text`
// afterwards. Null gives an empty string, and SysFreeString accepts null.
std::wstring Take(BSTR text)
{
    std::wstring taken = text != nullptr ? text : L"";
    SysFreeString(text);
    return taken;
}

}  // namespace

VSK::PrefixedUnit UnitsQuery::RawPrefixedUnit() const
{
    return VSK::PrefixedUnit(rawUnit, static_cast<int>(raw.prefixIndex));
}

// The conversion runs base = raw * scale + offset, and this solves it for raw. With a prefix
// multiplier of 0.001, an offset of 0.001 and a scale of 2, a shown 5 becomes 0.005, less the
// offset 0.004, and so 0.002 raw.
double UnitsQuery::ToRawValue(double shown) const
{
    const VSK::PrefixedUnit converted(convertedUnit, static_cast<int>(conversion.prefixIndex));
    return (shown * VSK::PrefixMultiplier(converted.GetPrefix()) - conversion.offset) / conversion.scale;
}

std::optional<UnitsQuery> QueryUnits(IUnknown* units)
{
    const auto host = Query<IHostUnits>(units, IID_IHostUnits);
    if (!host) return std::nullopt;
    BSTR rawUnit = nullptr;
    BSTR convertedUnit = nullptr;
    UnitsQuery query{};
    const HRESULT result = host->GetUnits(&rawUnit, &query.raw, &convertedUnit, &query.conversion);
    // Both strings are taken before the result is tested, so they are freed on failure too.
    query.rawUnit = Take(rawUnit);
    query.convertedUnit = Take(convertedUnit);
    if (FAILED(result)) return std::nullopt;
    return query;
}

std::optional<ULONG> QueryConversionKind(IUnknown* units)
{
    const auto host = Query<IHostUnits>(units, IID_IHostUnits);
    ULONG kind = 0;
    if (!host || FAILED(host->GetConversionKind(&kind))) return std::nullopt;
    return kind;
}

std::optional<PointTexts> QueryPointTexts(IUnknown* units)
{
    const auto host = Query<IHostUnits>(units, IID_IHostUnits);
    PointTexts points;
    LONG count = 0;
    // The first call passes no buffer and only learns the count; the second fills a buffer of that
    // size.
    if (!host || FAILED(host->GetPointTexts(&points.kind, 0, nullptr, &count)) || count < 0)
        return std::nullopt;
    std::vector<BSTR> texts(static_cast<std::size_t>(count), nullptr);
    const HRESULT result = host->GetPointTexts(&points.kind, count, texts.data(), &count);
    // The slots start as null, so each can be taken and freed even when the call failed or filled
    // only some.
    for (const BSTR text : texts) points.texts.push_back(Take(text));
    // A count that changed between the two calls means the texts may be incomplete, so none are
    // returned.
    if (FAILED(result) || static_cast<std::size_t>(count) != texts.size()) return std::nullopt;
    return points;
}

ComPtr<IHostUnitsFactory> GetUnitsFactory()
{
    return Query<IHostUnitsFactory>(MOX::GetObjectFactory(), IID_IHostUnitsFactory);
}

ComPtr<IUnknown> CreateEmptyUnits()
{
    ComPtr<IUnknown> units;
    const ComPtr<IHostUnitsFactory> factory = GetUnitsFactory();
    // Units left behind by a failed call are dropped, so a caller needs to test only for null.
    if (!factory || FAILED(factory->CreateEmptyUnits(units.ReleaseAndGetAddressOf())))
        units = nullptr;
    return units;
}

IUnknown* CalibratorHost::HostDocument() const { return m_document.VazorDocument(); }

LONG CalibratorHost::GetRecordCount() const
{
    const auto data = Query<IDataDocument>(HostDocument(), IID_IDataDocument);
    LONG count = 0;
    if (!data || FAILED(data->GetRecordCount(&count)) || count < 0) return 0;
    return count;
}

ComPtr<IUnknown> CalibratorHost::GetRecordChannelObject(ULONG kind, LONG record, LONG channel) const
{
    const auto data = Query<IDataDocument>(HostDocument(), IID_IDataDocument);
    ComPtr<IUnknown> units;
    if (!data ||
        FAILED(data->GetRangeObject(kind, record, channel, units.ReleaseAndGetAddressOf())))
        units = nullptr;
    return units;
}

ComPtr<IUnknown> CalibratorHost::GetSamplingChannelUnits(LONG channel) const
{
    const auto sampling = Query<IHostSamplingUnits>(HostDocument(), IID_IHostSamplingUnits);
    ComPtr<IUnknown> units;
    if (!sampling ||
        FAILED(sampling->GetSamplingChannelUnits(0, channel, units.ReleaseAndGetAddressOf())))
        units = nullptr;
    return units;
}

ComPtr<IUnknown> CalibratorHost::GetSelectedOrCurrentRecordUnits(LONG channel) const
{
    ComPtr<IUnknown> object;
    if (!GetSelectedOrCurrentRecord(HostDocument(), HostDocument(), channel,
                                    object.ReleaseAndGetAddressOf()))
        return nullptr;
    const auto channelObject = Query<IHostChannelObject>(object.Get(), IID_IHostChannelObject);
    ComPtr<IUnknown> units;
    if (!channelObject || FAILED(channelObject->GetUnits(units.ReleaseAndGetAddressOf())))
        units = nullptr;
    return units;
}

bool CalibratorHost::IsChannelSampled(LONG channel) const
{
    return IsChannelFlagged(HostDocument(), channel, true);
}

std::optional<std::pair<double, double>> CalibratorHost::GetShownSampleRange(LONG record, LONG channel) const
{
    const auto data = Query<IDocumentData>(HostDocument(), IID_IDocumentData);
    ComPtr<IUnknown> opened;
    if (!data ||
        FAILED(data->OpenChannel(0, channel, CalcKindSampleSource, record, 0, 0, opened.ReleaseAndGetAddressOf())))
        return std::nullopt;
    const auto samples = Query<IEnumFloatEx>(opened.Get(), IID_IEnumFloatEx);
    if (!samples) return std::nullopt;
    std::optional<std::pair<double, double>> range;
    std::vector<float> buffer(4096);
    // `read` is set back to 0 before each call, so a count from the previous block cannot be taken
    // for new samples. A failed Next ends the loop as the end of the samples does, with the range
    // found so far.
    for (ULONG read = 0; SUCCEEDED(samples->Next(static_cast<ULONG>(buffer.size()), buffer.data(), &read)) && read > 0;
         read = 0)
        for (ULONG i = 0; i < read; ++i) {
            const double sample = buffer[i];
            // A NaN accepted as the first sample would stay in the range for good, since
            // comparisons with it are false; an infinity would stretch the range without limit.
            if (!std::isfinite(sample)) continue;
            range = range ? std::pair{std::min(range->first, sample), std::max(range->second, sample)}
                          : std::pair{sample, sample};
        }
    return range;
}

}  // namespace Tavrin

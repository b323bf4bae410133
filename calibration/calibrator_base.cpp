#include "calibration/calibrator_base.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <limits>
#include <locale>
#include <sstream>

#include "calibration/model_values.h"
#include "document/models/model.h"
#include "document/models/model_record_io.h"
#include "document/setting_ids.h"
#include "foundation/format_stream.h"
#include "foundation/module_instance.h"
#include "foundation/number_format.h"
#include "foundation/xvsk.h"
#include "host/com_helpers.h"
#include "host/tavrin_document.h"

namespace Tavrin {
namespace {

constexpr ULONG CacheVersion = 1;
// A stored block of a newer version than this one.
constexpr HRESULT NewerVersion = static_cast<HRESULT>(0xA0048205);
// A stored block that cannot be read.
constexpr HRESULT BadBlock = static_cast<HRESULT>(0xA004820A);

constexpr std::int32_t RegionModeId = 27;
constexpr LONG NoRecord = 0x7FFFFFFF;

// Why a calibration gives no units, or units a channel cannot take.
constexpr UINT NoNumberText = 495;
constexpr UINT OneValueText = 496;
constexpr UINT SamplesAlikeText = 497;
constexpr UINT SamplesBeyondText = 498;
constexpr UINT NoUnitsText = 499;
// Why cached uncalibrated units cannot be the channel's.
constexpr UINT CachedAlikeText = 520;
constexpr UINT CachedBeyondText = 521;

// The calibration region of the set-up: {sample offset; record} at either end.
struct Region {
    WordPair start;
    WordPair end;
    bool wholeChannel = false;
};

Region RegionOf(TavrinDocument& document)
{
    Region region;
    const std::shared_ptr<Model> setup = document.FindSetupModel();
    if (!setup) return region;
    WordPair* start = nullptr;
    WordPair* end = nullptr;
    setup->GetWordPairSetting(RegionStartId, &start);
    setup->GetWordPairSetting(RegionEndId, &end);
    if (start != nullptr) region.start = *start;
    if (end != nullptr) region.end = *end;
    region.wholeChannel = EnumSetting(*setup, RegionModeId) == WholeChannel;
    return region;
}

std::wstring WithoutTrailingSpace(std::wstring text)
{
    while (!text.empty() && std::iswspace(static_cast<wint_t>(text.back()))) text.pop_back();
    return text;
}

// Fifteen significant digits, at most fifteen decimals, trailing zeros trimmed, in the user's
// notation: the texts documents already hold, less the digits past a double's fifteenth, which
// only carried its binary rounding. The host reads the line back from these texts: a value below
// a millionth takes the decimals for its fifteen digits (at fifteen it would keep fewer than
// nine, or none: 1e-16 would read 0), and one of 1e15 or more, whose integer digits alone are
// more than fifteen (1e300 ran to 301), is written in scientific notation.
std::wstring PointText(double value)
{
    constexpr int Digits = 15;
    constexpr double LeastWithNineDigits = 1e-6;
    const double magnitude = std::abs(value);
    std::wstring text;
    if (!(magnitude > 0.0) || !std::isfinite(magnitude)) {
        VSK::FormatDouble(text, Digits, value, VSK::FormatFixed);
        return text;
    }
    const int decimals = Digits - 1 - static_cast<int>(std::floor(std::log10(magnitude)));
    if (decimals < 0)
        VSK::FormatDouble(text, Digits - 1, value, VSK::FormatScientific);
    else
        VSK::FormatDouble(text, magnitude < LeastWithNineDigits ? decimals : std::min(Digits, decimals), value,
                          VSK::FormatFixed);
    return text;
}

BSTR Allocate(const std::wstring& text) { return SysAllocString(text.c_str()); }

// "1.5 mL": six significant digits, enough to tell the user's values apart.
std::wstring Quantity(double value, const std::wstring& unit)
{
    std::wostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    if (!unit.empty()) text << L' ' << unit;
    return text.str();
}

template <class... Arguments>
std::wstring Formatted(UINT format, const Arguments&... arguments)
{
    VSK::OFormatStringStream text(format);
    (text << ... << arguments);
    return text.Str().CStr();
}

// Units without a conversion carry only units without one in the same raw unit: those a
// calibrator that applies nothing gives back.
bool IsUnconvertedAlike(IUnknown* present, IUnknown* calibrated)
{
    if (QueryConversionKind(calibrated).value_or(UnitsNoConversion) != UnitsNoConversion) return false;
    const std::optional<UnitsQuery> presentUnits = QueryUnits(present);
    const std::optional<UnitsQuery> calibratedUnits = QueryUnits(calibrated);
    return presentUnits && calibratedUnits && presentUnits->rawUnit == calibratedUnits->rawUnit &&
           presentUnits->raw.prefixIndex == calibratedUnits->raw.prefixIndex;
}

}  // namespace

CalibratorBase::CalibratorBase(TavrinDocument& document)
    : m_document(document), m_host(document), m_uncalibrated(11)
{
    m_uncalibrated.max_load_factor(1.0f);
}

CalibratorBase::~CalibratorBase() = default;

ComPtr<IUnknown> CalibratorBase::FindChannelUnits(LONG channel) const
{
    const auto found = m_uncalibrated.find(static_cast<std::uint32_t>(channel));
    return found != m_uncalibrated.end() ? found->second : nullptr;
}

void CalibratorBase::PrepareChannel(LONG channel)
{
    Region region = RegionOf(m_document);
    const LONG records = m_host.GetRecordCount();
    if (region.wholeChannel && region.start == region.end && records > 0) {
        region.start = {0, 0};
        region.end = {0x7FFFFFFF, records - 1};
    }
    EraseChannel(channel);
    const bool fromRegion = !(region.start == region.end) && region.start.second != NoRecord;
    ComPtr<IUnknown> units = m_host.GetRecordChannelObject(
        UnitsObjectCode, fromRegion ? region.start.second : LastRecord, channel);
    if (!units) units = m_host.GetSelectedOrCurrentRecordUnits(channel);
    if (!units) units = m_host.GetSamplingChannelUnits(channel);
    if (!units) units = CreateEmptyUnits();
    if (units) m_uncalibrated.insert_or_assign(static_cast<std::uint32_t>(channel), units);
}

void CalibratorBase::EraseChannel(LONG channel)
{
    m_uncalibrated.erase(static_cast<std::uint32_t>(channel));
}

ComPtr<IUnknown> CalibratorBase::GetChannelObject(LONG channel) const
{
    ComPtr<IUnknown> units = FindChannelUnits(channel);
    const std::optional<UnitsQuery> query = QueryUnits(units.Get());
    return query && query->HasConversion() ? units : nullptr;
}

bool CalibratorBase::IsAppliedToAllRecords(LONG channel)
{
    if (!FindChannelUnits(channel)) return false;
    ComPtr<IUnknown> calibrated;
    if (!Calibrate(channel, calibrated.ReleaseAndGetAddressOf()) || !calibrated) return false;
    const LONG records = m_host.GetRecordCount();
    for (LONG record = 0; record < records; ++record)
        if (!IsRecordCalibrated(channel, record, calibrated.Get())) return false;
    if (m_host.IsChannelSampled(channel))
        return IsRecordCalibrated(channel, LiveRecord, calibrated.Get());
    return true;
}

VSK::PrefixedUnit CalibratorBase::GetRawUnit(LONG channel) const
{
    ComPtr<IUnknown> units = FindChannelUnits(channel);
    if (!units) units = m_host.GetSamplingChannelUnits(channel);
    const std::optional<UnitsQuery> query = QueryUnits(units.Get());
    return query ? query->RawPrefixedUnit() : VSK::PrefixedUnit();
}

double CalibratorBase::ToRawBaseValue(LONG channel, LONG record, double shown) const
{
    const ComPtr<IUnknown> units = m_host.GetRecordChannelObject(UnitsObjectCode, record, channel);
    const std::optional<UnitsQuery> query = QueryUnits(units.Get());
    if (!query) return std::nan("");
    if (!query->HasConversion()) return shown * VSK::PrefixMultiplier(query->RawPrefixedUnit().GetPrefix());
    return query->ToRawValue(shown);
}

bool CalibratorBase::IsRecordCalibrated(LONG channel, LONG record, IUnknown* calibrated) const
{
    const ComPtr<IUnknown> present =
        record == LiveRecord ? m_host.GetSamplingChannelUnits(channel)
                             : m_host.GetRecordChannelObject(UnitsObjectCode, record, channel);
    if (!present) return true;
    if (QueryConversionKind(present.Get()).value_or(UnitsNoConversion) == UnitsNoConversion)
        return IsUnconvertedAlike(present.Get(), calibrated);
    const auto presentUnits = QueryUnits(present.Get());
    const auto calibratedUnits = QueryUnits(calibrated);
    if (!presentUnits || !calibratedUnits ||
        presentUnits->convertedUnit != calibratedUnits->convertedUnit ||
        presentUnits->conversion.prefixIndex != calibratedUnits->conversion.prefixIndex)
        return false;
    const auto presentPoints = QueryPointTexts(present.Get());
    const auto calibratedPoints = QueryPointTexts(calibrated);
    if (!presentPoints || !calibratedPoints || presentPoints->kind != calibratedPoints->kind ||
        presentPoints->texts.size() != calibratedPoints->texts.size())
        return false;
    for (std::size_t i = 0; i < presentPoints->texts.size(); ++i)
        if (WithoutTrailingSpace(presentPoints->texts[i]) !=
            WithoutTrailingSpace(calibratedPoints->texts[i]))
            return false;
    // The host keeps the line beside the texts it was made from: a stored line that the texts no
    // longer make is not this calibration's.
    return VSK::IsNearlyEqual(presentUnits->conversion.scale, calibratedUnits->conversion.scale) &&
           VSK::IsNearlyEqual(presentUnits->conversion.offset, calibratedUnits->conversion.offset);
}

HRESULT CalibratorBase::Save(VSK::BinOStream& stream) const
{
    const ComPtr<IHostUnitsFactory> factory = GetUnitsFactory();
    stream.WriteULong(CacheVersion);
    stream.WriteULong(static_cast<ULONG>(m_uncalibrated.size()));
    for (const auto& [channel, units] : m_uncalibrated) {
        stream.WriteULong(channel);
        // Units that cannot be written leave a block no one could read: the save fails.
        if (stream.GetStatus() == S_OK &&
            (!factory || FAILED(factory->WriteUnits(units.Get(), &stream))))
            stream.MarkTransferFailed();
    }
    return stream.WriteULong(CacheVersion);
}

// A count of entries the bytes left cannot hold is refused before any is read; entries are
// read one by one as their bytes arrive and allocate nothing the data does not back.
HRESULT CalibratorBase::Load(VSK::BinIStream& stream, std::wstring* why)
{
    const auto refuse = [why](HRESULT code, const std::wstring& what) {
        if (why != nullptr) *why = what;
        return code;
    };
    ULONG version = 0;
    if (FAILED(stream.ReadULong(&version))) return refuse(BadBlock, L"end before their version");
    if (version > CacheVersion)
        return refuse(NewerVersion, L"are of version " + std::to_wstring(version) + L", newer than " +
                                        std::to_wstring(CacheVersion));
    const ComPtr<IHostUnitsFactory> factory = GetUnitsFactory();
    if (!factory) return refuse(BadBlock, L"cannot be read: the host has no units factory");
    ULONG count = 0;
    if (FAILED(stream.ReadULong(&count))) return refuse(BadBlock, L"end before their count of channels");
    // Each entry starts with its channel's word.
    if (const auto beyond = CountBeyondBytesLeft(stream, count, sizeof(ULONG)))
        return refuse(BadBlock, L"have a count of channels, " + std::to_wstring(count) + L", " + *beyond);
    Cache read(11);
    read.max_load_factor(1.0f);
    for (ULONG i = 0; i < count; ++i) {
        const std::wstring entry = L"entry " + std::to_wstring(i + 1) + L" of " + std::to_wstring(count);
        ULONG channel = 0;
        if (FAILED(stream.ReadULong(&channel))) return refuse(BadBlock, L"end before the channel of their " + entry);
        ComPtr<IUnknown> units;
        if (FAILED(factory->ReadUnits(&stream, units.ReleaseAndGetAddressOf())) || !units) {
            // The host's reason, when it gives one: a text it does not keep.
            const std::wstring hostWhy = MOX::FailureDescription(factory.Get(), IID_IHostUnitsFactory);
            // The stored word counts from 0; a user counts channels from 1.
            return refuse(BadBlock, L"of their " + entry + L" (channel " +
                                        std::to_wstring(static_cast<long long>(channel) + 1) +
                                        L") do not read" + (hostWhy.empty() ? L"" : L": " + hostWhy));
        }
        // Units the channel's samples cannot take would be handed to it when its calibration
        // goes, and the document could no longer be kept.
        if (const std::optional<std::wstring> why =
                WhySamplesNotKept(static_cast<LONG>(channel), units.Get(), {CachedAlikeText, CachedBeyondText}))
            return refuse(BadBlock, L"of their " + entry + L" (channel " +
                                        std::to_wstring(static_cast<long long>(channel) + 1) +
                                        L") do not suit the channel: " + *why);
        read.insert_or_assign(channel, units);
    }
    ULONG end = 0;
    if (FAILED(stream.ReadULong(&end))) return refuse(BadBlock, L"end before their closing version");
    if (end != version)
        return refuse(BadBlock, L"close with " + std::to_wstring(end) + L" where their version " +
                                    std::to_wstring(version) + L" belongs");
    m_uncalibrated.swap(read);
    return S_OK;
}

CalibratorBase::ModelStandIn::ModelStandIn(CalibratorBase& calibrator, std::shared_ptr<Model> standIn)
    : m_held(standIn ? calibrator.HeldModel(standIn->GetModelNumber()) : nullptr), m_other(std::move(standIn))
{
    if (m_held != nullptr) m_held->swap(m_other);
}

CalibratorBase::ModelStandIn::~ModelStandIn()
{
    if (m_held != nullptr) m_held->swap(m_other);
}

std::optional<CalibratorBase::SampleRange> CalibratorBase::GetSampleRange(LONG channel) const
{
    std::optional<SampleRange> range;
    const LONG records = m_host.GetRecordCount();
    for (LONG record = 0; record < records; ++record) {
        const auto shown = m_host.GetShownSampleRange(record, channel);
        if (!shown) continue;
        // The record's conversion is linear: its ends stay ends, perhaps swapped.
        const double first = ToRawBaseValue(channel, record, shown->first);
        const double second = ToRawBaseValue(channel, record, shown->second);
        const double low = std::min(first, second);
        const double high = std::max(first, second);
        if (!std::isfinite(low) || !std::isfinite(high)) continue;
        if (!range) {
            range = SampleRange{low, high, shown->first, shown->second};
            continue;
        }
        range->rawLowest = std::min(range->rawLowest, low);
        range->rawHighest = std::max(range->rawHighest, high);
        range->shownLowest = std::min(range->shownLowest, shown->first);
        range->shownHighest = std::max(range->shownHighest, shown->second);
    }
    return range;
}

std::optional<std::wstring> CalibratorBase::WhyNotBindable(LONG channel)
{
    if (!IsCalibrated()) return std::nullopt;
    m_whyNoUnits = VSK::String::ConstructFromResource(VSK::ModuleInstance(), NoUnitsText, true).CStr();
    ComPtr<IUnknown> units;
    if (!Calibrate(channel, units.ReleaseAndGetAddressOf()) || !units) return m_whyNoUnits;
    return WhySamplesNotKept(channel, units.Get(), {SamplesAlikeText, SamplesBeyondText});
}

std::optional<std::wstring> CalibratorBase::WhySamplesNotKept(LONG channel, IUnknown* units,
                                                              SamplesNotKeptTexts texts) const
{
    const std::optional<UnitsQuery> query = QueryUnits(units);
    const std::optional<SampleRange> range = GetSampleRange(channel);
    if (!query || !query->HasConversion() || !range) return std::nullopt;
    // The host serves each sample as a float, in the unit the conversion shows.
    const VSK::PrefixedUnit unit(query->convertedUnit, static_cast<int>(query->conversion.prefixIndex));
    const auto shown = [&](double raw) {
        return unit.FromBaseValue(raw * query->conversion.scale + query->conversion.offset);
    };
    const double lowest = shown(range->rawLowest);
    const double highest = shown(range->rawHighest);
    const std::wstring shownUnit = m_document.GetChannelUnit(channel).GetText();
    const std::wstring number = std::to_wstring(static_cast<long long>(channel) + 1);
    const std::wstring from = Quantity(range->shownLowest, shownUnit);
    const std::wstring to = Quantity(range->shownHighest, shownUnit);
    if (!std::isfinite(static_cast<float>(lowest)) || !std::isfinite(static_cast<float>(highest)))
        return Formatted(texts.beyond, number, from, to, Quantity(lowest, unit.GetText()),
                         Quantity(highest, unit.GetText()),
                         Quantity(std::numeric_limits<float>::max(), unit.GetText()));
    if (range->rawLowest < range->rawHighest && static_cast<float>(lowest) == static_cast<float>(highest))
        return Formatted(texts.alike, number, from, to, Quantity(lowest, unit.GetText()));
    return std::nullopt;
}

std::optional<CalibratorBase::Uncalibrated> CalibratorBase::UncalibratedUnits(LONG channel)
{
    ComPtr<IUnknown> units = FindChannelUnits(channel);
    if (!units) {
        PrepareChannel(channel);
        units = FindChannelUnits(channel);
    }
    std::optional<UnitsQuery> query = QueryUnits(units.Get());
    if (!query) return std::nullopt;
    return Uncalibrated{units, *query};
}

bool CalibratorBase::GiveBackUncalibrated(LONG channel, IUnknown** units) const
{
    ComPtr<IUnknown> cached = FindChannelUnits(channel);
    *units = cached.Detach();
    return *units != nullptr;
}

bool CalibratorBase::CreateTwoPointUnits(const Uncalibrated& uncalibrated, double raw1,
                                         double raw2, double calibrated1, double calibrated2,
                                         const VSK::PrefixedUnit& calibratedUnit,
                                         IUnknown** units)
{
    const VSK::PrefixedUnit rawUnit = uncalibrated.query.RawPrefixedUnit();
    const std::wstring rawText = rawUnit.GetText();
    for (const auto& [raw, calibrated] : {std::pair{raw1, calibrated1}, {raw2, calibrated2}})
        if (!std::isfinite(raw) || !std::isfinite(calibrated)) {
            m_whyNoUnits = Formatted(NoNumberText, Quantity(rawUnit.FromBaseValue(raw), rawText));
            return false;
        }
    // The host reads the line back from the texts: two that read alike make no line.
    if (PointText(calibrated1) == PointText(calibrated2)) {
        m_whyNoUnits = Formatted(OneValueText, Quantity(rawUnit.FromBaseValue(raw1), rawText),
                                 Quantity(rawUnit.FromBaseValue(raw2), rawText),
                                 Quantity(calibrated1, calibratedUnit.GetText()));
        return false;
    }
    const ComPtr<IHostUnitsFactory> factory = GetUnitsFactory();
    if (!factory) return false;
    BSTR texts[] = {Allocate(uncalibrated.query.rawUnit),
                    Allocate(PointText(rawUnit.FromBaseValue(raw1)) + rawText),
                    Allocate(PointText(rawUnit.FromBaseValue(raw2)) + rawText),
                    Allocate(PointText(calibrated1)),
                    Allocate(PointText(calibrated2)),
                    Allocate(calibratedUnit.GetBaseUnit())};
    BSTR ignored1 = nullptr;
    BSTR ignored2 = nullptr;
    ULONG ignored3 = 0;
    ComPtr<IUnknown> made;
    const HRESULT result = factory->CreateTwoPointUnits(
        0, &uncalibrated.query.raw, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5],
        static_cast<ULONG>(calibratedUnit.GetPrefixIndex()),
        uncalibrated.query.conversion.prefixIndex, 0, made.ReleaseAndGetAddressOf(), &ignored1,
        &ignored2, &ignored3);
    for (const BSTR text : texts) SysFreeString(text);
    SysFreeString(ignored1);
    SysFreeString(ignored2);
    if (result != S_OK || !made) return false;
    *units = made.Detach();
    return true;
}

}  // namespace Tavrin

#pragma once

// What the calibrators ask of the host: through the document's host vazor document its record
// count, the units of a record's channel and the units of its sampling set-up; through the host
// object factory new units objects; and of a units object its units and point texts.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/si_prefix.h"
#include "host/units_interfaces.h"
#include "platform/com/com_ptr.h"

namespace Tavrin {

class TavrinDocument;

// What a units object's units query answers.
struct UnitsQuery {
    std::wstring rawUnit;
    UnitsRawRecord raw;
    std::wstring convertedUnit;
    UnitsConversionRecord conversion;

    // The raw unit with the prefix of the first record.
    VSK::PrefixedUnit RawPrefixedUnit() const;
    bool HasConversion() const { return conversion.conversionSet != 0; }
    // A value in the unit the conversion shows, back in the raw unit: the shown unit's prefix
    // and the conversion undone. Only with a conversion.
    double ToRawValue(double shown) const;
};

// A units object's point texts and the kind they belong to.
struct PointTexts {
    ULONG kind = 0;
    std::vector<std::wstring> texts;
};

std::optional<UnitsQuery> QueryUnits(IUnknown* units);
std::optional<ULONG> QueryConversionKind(IUnknown* units);
std::optional<PointTexts> QueryPointTexts(IUnknown* units);

// The host object factory's units operations; null without them.
ComPtr<IHostUnitsFactory> GetUnitsFactory();
ComPtr<IUnknown> CreateEmptyUnits();

// The document's host calls.
class CalibratorHost {
public:
    explicit CalibratorHost(TavrinDocument& document) : m_document(document) {}

    // 0 when the host cannot tell.
    LONG GetRecordCount() const;
    // The record's units of the channel (code UnitsObjectCode); null when there are none.
    ComPtr<IUnknown> GetRecordChannelObject(ULONG kind, LONG record, LONG channel) const;
    ComPtr<IUnknown> GetSamplingChannelUnits(LONG channel) const;
    // The units of the channel in the record the view points at.
    ComPtr<IUnknown> GetSelectedOrCurrentRecordUnits(LONG channel) const;
    // Whether the host is sampling the channel.
    bool IsChannelSampled(LONG channel) const;
    // The least and the greatest finite sample of the record's channel, as the host serves
    // them (in the unit the record shows); none when the record gives none.
    std::optional<std::pair<double, double>> GetShownSampleRange(LONG record, LONG channel) const;

private:
    IUnknown* HostDocument() const;

    TavrinDocument& m_document;
};

}  // namespace Tavrin

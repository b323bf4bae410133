#pragma once

// A module document over a host document whose channels and records the calibrator tests
// choose, and what they read of units objects.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calibration/calibrator_base.h"
#include "calibration/tests/model_fixture.h"

namespace calibration_tests {

// What a units object says of itself.
struct UnitsView {
    std::wstring rawUnit;
    std::uint32_t rawPrefix = 0;
    std::wstring convertedUnit;
    UnitsConversionRecord conversion{};
    ULONG kind = 0;
    std::vector<std::wstring> points;
};
UnitsView ViewOf(IUnknown* units);

// The host's two-point units from a raw unit (base text and prefix index) to a converted one.
ComPtr<IUnknown> TwoPointUnits(const std::wstring& rawUnit, std::uint32_t rawPrefix,
                               const std::vector<std::wstring>& texts,
                               const std::wstring& convertedUnit, std::uint32_t convertedPrefix);
// Units of a base unit and prefix, without a conversion.
ComPtr<IUnknown> PlainUnits(const std::wstring& unit, std::uint32_t prefix);

// A document whose channels have the given units, with `records` records of the samples.
class CalibratorDocument : public testing::Test {
protected:
    CalibratorDocument(const std::vector<std::wstring>& units, std::size_t records,
                       const std::vector<float>& samples);
    CalibratorDocument() : CalibratorDocument({L"mmHg", L"mS", L"V"}, 1, {1.0f, 2.0f, 3.0f}) {}

    ModelBaseNoTpl& ModelOf(std::int32_t kind);
    // Sets the model's values, then commits them.
    void Set(std::int32_t kind, const std::vector<std::pair<std::int32_t, double>>& values);
    // The workflow off (type 0 for "off"), else on with the type.
    void SetWorkflow(std::int32_t type);
    // Puts units into the calibrator's cache for the channel, through a block as Save writes it.
    void Cache(CalibratorBase& calibrator, LONG channel, IUnknown* units);
    // Gives every record of the channel the units.
    void ApplyUnits(LONG channel, IUnknown* units);
    // The channel's samples as the calculation engine reads `expression` on record 0.
    std::vector<float> Read(const std::wstring& expression);

    std::shared_ptr<kymora::Document> data;
    ComPtr<kymora::hostobjects::HostDocument> host;
    ComPtr<TavrinDocument> document;
};

}  // namespace calibration_tests

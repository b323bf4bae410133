#include <cmath>
#include <vector>

#include "calibration/calibrator_base.h"
#include "calibration/calibrator_host.h"
#include "calibration/volume_calibrator.h"
#include "document/legacy_fields.h"
#include "document/legacy_settings.h"
#include "document/models/setting_reads.h"
#include "document/persist_settings.h"
#include "document/setting_ids.h"
#include "document/settings_refusal.h"
#include "document/unit_prefix_scale.h"
#include "foundation/marker_nan.h"
#include "foundation/number_format.h"
#include "foundation/storage_bin_stream.h"

namespace Tavrin {
namespace {


// The loop inclusion flags, preceded by their count and its check; refused when the check
// disagrees or the flags could not fit in the stream.
void ReadIncludedLoops(LegacyFields& in, ModelBaseNoTpl* loopView)
{
    in.Word();
    const auto count = in.Word();
    const auto check = in.Word();
    if (!check) throw SettingsRefusal(SettingsCorrupt, L"the record ends before the check of its count of loops");
    if (*count + *check != 0)
        throw SettingsRefusal(SettingsCorrupt, L"its count of loops, " + std::to_wstring(*count) + L", and the count's check, " +
                                                   std::to_wstring(*check) + L", disagree");
    in.RequireRoom(L"count of loops, " + std::to_wstring(*count), *count, sizeof(std::uint32_t));
    IdSet included;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto flag = in.Word();
        if (!flag) return;
        if (*flag == 1) included.insert(static_cast<std::int32_t>(i));
    }
    if (loopView != nullptr) loopView->SetIdSetSetting(61, included);
}

// The cuvette's wells: their volumes (column 1, onto the stored ones) and their measurements
// (column 2 from version 3, the only column before), one well a row. The measurements are
// kept one well a column, as the cuvette keeps them. Nothing is stored unless every text
// arrived. One loop runs over the texts the table holds, refused when they could not fit in the
// stream: rows of no columns hold none.
void ReadSetupWells(LegacyFields& in, std::uint32_t version, ModelBaseNoTpl* cuvette)
{
    const auto rows = in.Word();
    const auto columns = version >= 3 ? in.Word() : std::optional<std::uint32_t>(1);
    if (!rows || !columns) return;
    const std::uint64_t texts = std::uint64_t{*rows} * *columns;
    const std::wstring table = std::to_wstring(*rows) + L" \u00D7 " + std::to_wstring(*columns) + L" texts";
    in.RequireRoom(L"cuvette wells table, " + table, texts, LeastTextBytes);
    std::vector<double> volumes = cuvette != nullptr ? DoubleVectorSetting(cuvette, 37) : std::vector<double>();
    std::vector<double> measurements;
    const std::uint32_t measured = version >= 3 ? 2 : 0;
    for (std::uint64_t i = 0; i < texts; ++i) {
        const auto row = static_cast<std::uint32_t>(i / *columns);
        const auto column = static_cast<std::uint32_t>(i % *columns);
        const auto text = in.Text();
        if (!text) return;
        const std::optional<double> value = text->IsEmpty() ? std::optional<double>(NoValueNaN) : LegacyNumber(*text);
        if (version >= 3 && column == 1) {
            if (volumes.size() <= row) volumes.resize(row + 1, NoValueNaN);
            if (value) volumes[row] = *value;
        } else if (column == measured) {
            measurements.resize(row + 1, NoValueNaN);
            measurements[row] = value.value_or(NoValueNaN);
        }
    }
    if (cuvette == nullptr) return;
    cuvette->SetDoubleVectorSetting(37, volumes);
    DoubleGrid grid;
    if (!measurements.empty()) grid = DoubleGrid{measurements, 1, static_cast<std::uint32_t>(measurements.size())};
    cuvette->SetRecord20Setting(38, grid);
}

// Cuvette lines of records before version 9 were relative to the volume channel's own
// conversion: they become lines of its base unit, and the wells' measurements values of it.
void ConvertCuvetteCalibration(TavrinDocument& document, ModelBaseNoTpl* cuvette)
{
    VolumeCalibrator* calibrator = document.GetVolumeCalibrator();
    if (cuvette == nullptr || calibrator == nullptr) return;
    // Only units with a conversion are handed out, so there is always one to convert with.
    const std::optional<UnitsQuery> units =
        QueryUnits(calibrator->GetChannelObject(document.GetVolumeChannel()).Get());
    if (!units) return;
    const double a = units->conversion.scale;
    const double b = units->conversion.offset;
    const double prefix = UnitPrefixScale(static_cast<int>(units->conversion.prefixIndex));
    const double slope = DoubleSetting(cuvette, 15);
    const double intercept = DoubleSetting(cuvette, 16);
    if (VSK::IsNearlyEqual(slope, 0.0)) {
        cuvette->SetDoubleSetting(15, UnitPrefixScale(MicroPrefix));
        cuvette->SetDoubleSetting(16, 0.0);
    } else if (const double newSlope = slope / (a * prefix), newIntercept = intercept - b * slope / a;
               a * prefix != 0.0 && std::isfinite(newSlope) && std::isfinite(newIntercept)) {
        cuvette->SetDoubleSetting(15, newSlope);
        cuvette->SetDoubleSetting(16, newIntercept);
    }
    DoubleGrid grid = DoubleGridSetting(cuvette, 38);
    for (double& value : grid.values)
        if (!std::isnan(value)) value = (value * a + b) * prefix;
    cuvette->SetRecord20Setting(38, grid);
}

}  // namespace

void ReadLegacySetupRecord(TavrinDocument& document, IStream* stream)
{
    StorageBinIStreamLite reader(stream);
    LegacyFields in(reader);
    const std::optional<std::uint32_t> version = in.Word();
    if (!version) throw SettingsRefusal(SettingsCorrupt, L"the stream ends before its record's version");
    ReadIncludedLoops(in, SettingsOf(document.GetModel(LoopViewKind)));
    if (*version < 2) return;

    ModelBaseNoTpl* cuvette = SettingsOf(document.GetModel(CuvetteKind));
    LegacyFields::RefuseNewerSubFormat(in.Word(), L"cuvette wells");
    ReadSetupWells(in, *version, cuvette);
    const auto slope = in.Double();
    const auto intercept = in.Double();
    if (*version < 6 && cuvette != nullptr && slope && intercept) {
        cuvette->SetDoubleSetting(16, *intercept);
        cuvette->SetDoubleSetting(15, VSK::IsNearlyEqual(*slope, 0.0) ? 1.0 : *slope);
    }
    if (*version >= 4) {
        in.Double();
        in.Double();
    }
    if (*version >= 5)
        for (int i = 0; i < 4; ++i) in.Word();
    if (*version >= 7) {
        std::int32_t words[4] = {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
        for (std::int32_t& word : words)
            if (const auto read = in.Word()) word = static_cast<std::int32_t>(*read);
        if (ModelBaseNoTpl* setup = SettingsOf(document.FindSetupModel())) {
            setup->SetWordPairSetting(59, {words[1], words[0]});
            setup->SetWordPairSetting(60, {words[3], words[2]});
        }
    }
    VolumeCalibrator* volume = document.GetVolumeCalibrator();
    if (*version >= 8) {
        std::wstring why;
        if (volume != nullptr && in.Good())
            if (const HRESULT read = volume->Load(reader, &why); FAILED(read))
                throw SettingsRefusal(read, L"the volume calibrator's channel units " + why);
    } else if (volume != nullptr) {
        const LONG channel = document.GetVolumeChannel();
        if (!document.BindChannelUnits(document.HostDocument(), channel, volume)) volume->PrepareChannel(channel);
    }
    if (*version < 9) ConvertCuvetteCalibration(document, cuvette);
    if (CalibratorBase* pressure = document.GetPressureCalibrator()) pressure->PrepareChannel(document.GetPressureChannel());
    in.ExpectCheckWord(L"record");
}

}  // namespace Tavrin

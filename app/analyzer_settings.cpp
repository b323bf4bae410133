#include "app/analyzer_settings.h"

#include <charconv>
#include <locale>
#include <sstream>

namespace app {

namespace {

std::wstring shortest(double value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::wstring(text, end);
}

std::wstring whole(long long value) { return std::to_wstring(value); }

std::wstring position(const RegionPosition& at) { return whole(at.tick) + L" " + whole(at.record); }

// The R-wave peaks, as the host's peak detector finds them: its height in six digits.
std::wstring ecg_source(std::size_t channel, double height)
{
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out << L"CMPeakDet(ch" << channel + 1 << L", " << height << L", 0)";
    return out.str();
}

}  // namespace

std::vector<SettingChange> analyzer_settings(const AnalyzerSetup& setup, const AnalysisRegion& region,
                                             std::size_t pressure, std::size_t volume)
{
    constexpr RegionPosition start{0, 0};
    constexpr RegionPosition end{0x7FFFFFFF, 0x7FFFFFFF};
    std::vector<SettingChange> changes = {
        {"--pressure", SetupKind, 1, whole(static_cast<long long>(pressure))},
        {"--volume", SetupKind, 2, whole(static_cast<long long>(volume))},
        {"--ed", SetupKind, 28, setup.ecg_channel ? L"1" : L"0"},
        {"--peak-height", SetupKind, 30, shortest(setup.peak_height)},
        {"--min-period", SetupKind, 31, shortest(setup.min_period)},
        {"--from", SetupKind, 27, region.whole() ? L"1" : L"0"},
        {"--from", SetupKind, 59, position(region.from.value_or(start))},
        {"--to", SetupKind, 60, position(region.to.value_or(end))},
        {"--sv", SetupKind, 72, whole(setup.stroke_volume_mode)},
        {"--es", SetupKind, 73, whole(setup.end_systolic_mode)},
        {"--ef", SetupKind, 75, whole(setup.ejection_fraction_method)},
        // Without the R waves' height nothing can be analysed, and nothing is asked for.
        {"the analysis set-up", SetupKind, 39, setup.ecg_channel && !setup.ecg_height ? L"false" : L"true"},
        {"--tau", TauKind, 62, whole(setup.tau_type)},
        {"--espvr", LoopViewKind, 23, whole(setup.espvr_kind)},
        {"--edpvr", LoopViewKind, 24, whole(setup.edpvr_kind)},
    };
    if (setup.ecg_channel && setup.ecg_height)
        changes.push_back({"--ecg", SetupKind, 29, ecg_source(*setup.ecg_channel, *setup.ecg_height)});
    if (setup.pressure_calibration) {
        const auto& [first, second] = *setup.pressure_calibration;
        changes.insert(changes.end(), {{"--pressure-cal", PressureCalibrationKind, 3, shortest(first.raw)},
                                       {"--pressure-cal", PressureCalibrationKind, 4, shortest(first.mmhg)},
                                       {"--pressure-cal", PressureCalibrationKind, 5, shortest(second.raw)},
                                       {"--pressure-cal", PressureCalibrationKind, 6, shortest(second.mmhg)},
                                       {"--pressure-cal", PressureCalibrationKind, 7, L"true"}});
    }
    return changes;
}

}  // namespace app

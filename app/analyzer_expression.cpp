#include "app/analyzer_expression.h"

#include <locale>
#include <sstream>

namespace app {
namespace {

// The whole recording: from record 0, tick 0, to no end.
constexpr const wchar_t* WholeRecording = L", 0, 0, 2147483647, 2147483647";

std::wostringstream classic_stream()
{
    std::wostringstream out;
    out.imbue(std::locale::classic());
    return out;
}

std::wstring channel_source(std::size_t channel, int smoothing)
{
    std::wostringstream out = classic_stream();
    if (smoothing > 0)
        out << L"SGDeriv(ch" << channel + 1 << L", " << smoothing << L", 0)";
    else
        out << L"ch" << channel + 1;
    return out.str();
}

std::wstring detector_expression(const AnalyzerSetup& setup)
{
    std::wostringstream out = classic_stream();
    if (setup.ecg_channel) {
        out << L"PVEcgEdpDet(" << L"CMPeakDet(ch" << *setup.ecg_channel + 1 << L", "
            << setup.ecg_height << L", 0)";
    } else {
        const std::wstring pressure = channel_source(setup.pressure_channel, setup.pressure_smoothing);
        out << L"PVEdpDet(" << pressure << L", CMPeakDet(" << pressure << L", " << setup.peak_height << L", "
            << setup.min_period << L")" << L", " << setup.peak_height;
    }
    out << WholeRecording << L")";
    return out.str();
}

}  // namespace

std::wstring analyzer_expression(const AnalyzerSetup& setup)
{
    std::wostringstream out = classic_stream();
    out << L"TavrinAnalyzer(" << channel_source(setup.pressure_channel, setup.pressure_smoothing) << L", "
        << channel_source(setup.volume_channel, setup.volume_smoothing) << L", " << detector_expression(setup) << L", "
        << setup.tau_type << L", " << setup.stroke_volume_mode << WholeRecording << L", "
        << setup.end_systolic_mode << L", " << setup.ejection_fraction_method << L")";
    return out.str();
}

}  // namespace app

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

std::wstring detector_expression(const AnalyzerSetup& setup)
{
    std::wostringstream out = classic_stream();
    if (setup.ecg_channel) {
        out << L"PVEcgEdpDet(" << L"CMPeakDet(ch" << *setup.ecg_channel + 1 << L", "
            << setup.ecg_height << L", 0)";
    } else {
        const std::size_t p = setup.pressure_channel + 1;
        out << L"PVEdpDet(" << L"ch" << p << L", CMPeakDet(" << L"ch" << p << L", "
            << setup.peak_height << L", " << setup.min_period << L")" << L", "
            << setup.peak_height;
    }
    out << WholeRecording << L")";
    return out.str();
}

}  // namespace

std::wstring analyzer_expression(const AnalyzerSetup& setup)
{
    std::wostringstream out = classic_stream();
    out << L"TavrinAnalyzer(" << L"ch" << setup.pressure_channel + 1 << L", ch"
        << setup.volume_channel + 1 << L", " << detector_expression(setup) << L", "
        << setup.tau_type << L", " << setup.stroke_volume_mode << WholeRecording << L", "
        << setup.end_systolic_mode << L", " << setup.ejection_fraction_method << L")";
    return out.str();
}

}  // namespace app

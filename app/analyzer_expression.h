#pragma once

// The analyzer's expression text, as the analysis document writes it from its set-up: the
// eleven-argument form over the whole recording.

#include <cstddef>
#include <optional>
#include <string>

namespace app {

struct AnalyzerSetup {
    std::size_t pressure_channel = 0;  // 0-based
    std::size_t volume_channel = 1;
    double peak_height = 20.0;         // pressure units
    double min_period = 0.0;           // s
    // End-diastole from R waves of this channel instead of the pressure peaks.
    std::optional<std::size_t> ecg_channel;
    double ecg_height = 0.0;
    int tau_type = 0;                  // 0 Weiss, 1 Glantz, 2 logistic, 3 none
    int stroke_volume_mode = 0;        // 0 EDV - ESV, 1 Vmax - Vmin
    int end_systolic_mode = 0;         // 0 max P/V, 1 isovolumic sine model
    int ejection_fraction_method = 0;  // 0 relative to V@dP/dt max, 1 to EDV
    // Savitzky-Golay smoothing window of each channel (odd samples), 0 for the raw channel.
    int pressure_smoothing = 0;
    int volume_smoothing = 0;
};

// "TavrinAnalyzer(ch1, ch2, PVEdpDet(ch1, CMPeakDet(ch1, 20, 0), 20, 0, 0, 2147483647,
// 2147483647), 0, 0, 0, 0, 2147483647, 2147483647, 0, 0)" for the defaults. A smoothed channel
// is "SGDeriv(chN, W, 0)" wherever chN would stand, as when the user picks a smoothed channel.
std::wstring analyzer_expression(const AnalyzerSetup& setup);

}  // namespace app

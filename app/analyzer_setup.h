#pragma once

// What `kymora analyze` analyses: the set-up its command line and the recording give, and the
// same in words for its output.

#include "app/analysis_region.h"
#include "app/arguments.h"
#include "kymora/document.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace app {

// What the analysis runs on and how, as the command line and the recording give it.
struct AnalyzerSetup {
    std::size_t pressure_channel = 0;  // 0-based
    std::size_t volume_channel = 1;
    double peak_height = 20.0;         // pressure units
    double min_period = 0.0;           // s
    // End-diastole from R waves of this channel instead of the pressure peaks.
    std::optional<std::size_t> ecg_channel;
    // None when the ECG is flat in every record analysed: it has no R waves, and nothing is
    // analysed (views that need no beats still draw).
    std::optional<double> ecg_height;
    int tau_type = 0;                  // 0 Weiss, 1 Glantz, 2 logistic, 3 none
    int stroke_volume_mode = 0;        // 0 EDV - ESV, 1 Vmax - Vmin
    int end_systolic_mode = 0;         // 0 max P/V, 1 isovolumic sine model
    int ejection_fraction_method = 0;  // 0 relative to V@dP/dt max, 1 to EDV
    int espvr_kind = 0;                // 0 linear, 1 quadratic, 2 perpendicular, 3 tangent
    int edpvr_kind = 0;                // 0 linear, 1 exponential
    // Savitzky-Golay smoothing window of each channel (odd samples), 0 for the raw channel.
    int pressure_smoothing = 0;
    int volume_smoothing = 0;
    // The pressure calibration: two points (raw value in the channel's unit, mmHg).
    struct CalibrationPoint {
        double raw;
        double mmhg;
    };
    std::optional<std::pair<CalibrationPoint, CalibrationPoint>> pressure_calibration;
};

// The channels default to those whose unit or title says pressure and volume; end-diastole to
// the R waves of a channel titled ECG when the recording has one (not with --ed pressure, nor
// without `find_ecg`), at least half the ECG's range over the part of the recording `region`
// covers, the records where it is flat left out (unset when it is flat in every one). UsageError
// for options out of range and for an ECG channel in a unit of pressure or volume;
// std::runtime_error when the recording has no channel for what is needed.
AnalyzerSetup analyzer_setup(const Arguments& arguments, const kymora::Document& document,
                             const AnalysisRegion& region, bool find_ecg = true);

// UsageError for a pressure channel whose unit is one of volume or conductance (L, S and their
// prefixes, RVU), with the options that analyse it as the volume beside a pressure channel whose
// unit suits (one of pressure, else the volume channel given when in V or a prefix of it), and
// for a volume channel that, not given (`volume_given` false), defaulted to the pressure channel,
// said as --pressure named it only when it was given; the warning that a pressure channel
// without a unit gives pressures without one (none with a pressure calibration, whose values
// are in mmHg).
std::optional<std::string> check_pressure_unit(const AnalyzerSetup& setup, const kymora::Document& document,
                                               bool pressure_given, bool volume_given);

// UsageError for a volume channel whose unit is neither of volume nor one that a calibration
// turns into volume (V, S and their prefixes, RVU), with the options that analyse a volume in a
// unit of pressure as the pressure beside a volume channel whose unit suits (one of volume, else
// the pressure channel given when a calibration turns it into volume); the warning that a volume
// channel without a unit gives volumes without one.
std::optional<std::string> check_volume_unit(const AnalyzerSetup& setup, const kymora::Document& document);

// "end-diastole: R waves of channel 3 (ECG)" or "end-diastole: foot of the pressure upstroke ...".
std::string end_diastole_in_words(const AnalyzerSetup& setup, const kymora::Document& document);

// What to check when no beat is found, by where end-diastole was looked for: the R waves'
// least height or the pressure instead, or the systolic peaks' least height.
std::string no_beats_advice(const AnalyzerSetup& setup);

// "--pressure V --volume P": the pressure and volume channels exchanged, when each passes the
// other's unit check; none for one channel or a unit the other role refuses.
std::optional<std::string> swapped_channels_options(const AnalyzerSetup& setup, const kymora::Document& document);

// Whether a unit is one of pressure (mmHg, kPa, cmH2O), as a volume channel's should not be.
bool is_pressure_unit(const std::wstring& unit);

}  // namespace app

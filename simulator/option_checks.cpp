/*
 * Rejects options the simulation cannot run with, by throwing std::invalid_argument with a message
 * that names the quantity, and derives sample count, beat period and memory need from them. The
 * checks run in a fixed order, because later ones divide by or convert values that earlier ones
 * have limited. The first failure ends the check, so a caller learns of one problem at a time. The
 * derived quantities do no checking of their own.
 */
#include "simulator/option_checks.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace simulator {

namespace {

// Fewer samples than this cannot show a beat's phases.
constexpr double min_samples_per_beat = 10;
// The model settles over at least one whole beat and integrates in steps of at most 20 µs:
// slower hearts and longer recordings than these would take hours to simulate.
constexpr double min_heart_rate = 1.0;  // bpm
// Also bounds the sample count together with the 32-bit limit in check_options.
constexpr double max_duration = 3600.0;  // s

void require(bool condition, const std::string& message)
{
    if (!condition)
        throw std::invalid_argument(message);
}

std::string number(double value)
{
    char text[32];
    // to_chars writes no terminating zero, so the string is built from the range up to the
    // returned end. It gives the shortest text that reads back as the same value, which fits in 32
    // characters.
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

void require_positive(double value, const char* what)
{
    // The finiteness test is needed for infinity, which would pass the comparison; NaN fails both.
    require(std::isfinite(value) && value > 0.0,
            std::string(what) + " must be a positive number (got " + number(value) + ")");
}

void require_not_negative(double value, const char* what)
{
    require(std::isfinite(value) && value >= 0.0,
            std::string(what) + " must not be negative (got " + number(value) + ")");
}

// The period must come from a heart rate already checked.
void check_model(const ModelConstants& m, double period)
{
    require_positive(m.ees, "Ees");
    require(std::isfinite(m.v0), "V0 must be a finite number");
    require_positive(m.a, "A");
    require_positive(m.beta, "beta");
    require_positive(m.t_peak, "t_peak");
    // Trajectory::peak_from relies on this when it looks no further back than the current beat. A
    // t_peak of 35 ms allows heart rates below about 1714 bpm.
    require(m.t_peak < period, "the time to peak activation (" + number(m.t_peak) +
                                   " s) must be shorter than a beat (" + number(period) +
                                   " s): lower the heart rate");
    require_positive(m.tau, "tau");
    require_positive(m.r_inflow, "the inflow valve resistance");
    require_positive(m.r_outflow, "the outflow valve resistance");
    require_positive(m.z_c, "the characteristic impedance");
    require_positive(m.r_peripheral, "the peripheral resistance");
    require_positive(m.c_arterial, "the arterial compliance");
    require_not_negative(m.p_filling, "the filling pressure");
}

void check_raw(const RawOptions& raw, double duration)
{
    const RawChain& c = raw.chain;
    // Slopes of either sign are accepted; zero, NaN and infinity are not.
    require(std::isfinite(c.pressure_slope) && c.pressure_slope != 0.0, "the pressure line's slope must not be 0");
    require(std::isfinite(c.cuvette_slope) && c.cuvette_slope != 0.0, "the cuvette line's slope must not be 0");
    require(std::isfinite(c.conductance_slope) && c.conductance_slope != 0.0,
            "the conductance line's slope must not be 0");
    require_positive(c.alpha, "alpha");
    if (const auto& s = raw.saline) {
        require_not_negative(s->from, "the saline bolus's start");
        // Unlike an occlusion, a bolus must have some length and must end within the recording.
        require(std::isfinite(s->to) && s->to > s->from && s->to <= duration,
                "the saline bolus must end (" + number(s->to) + " s) after its start (" + number(s->from) +
                    " s) and within the recording (" + number(duration) + " s)");
        require_positive(s->peak, "the saline bolus's peak");
    }
}

}  // namespace

std::int64_t sample_count(const SimulationOptions& options)
{
    // Rounds instead of truncating: 0.29 × 100 comes out just below 29 in floating point, and a
    // cast would lose a sample.
    return std::llround(options.duration * options.sample_rate);
}

double beat_period(const SimulationOptions& options)
{
    return 60.0 / options.heart_rate;
}

// Expects checked options, since a negative count would wrap to a huge unsigned one. For 60 s at
// 1000 Hz with an ECG and no raw run: 60,000 × 3 channels × 3 copies × 4 bytes = 2.16 MB.
std::uint64_t memory_needed(const SimulationOptions& options)
{
    // Each channel's samples are held three times at once: without artefacts, with them, and
    // in the document that is written.
    // A raw run holds its volts as well, and its calibration record.
    const std::uint64_t channels = options.ecg ? 3 : 2;
    const std::uint64_t copies = options.raw ? 4 : 3;
    std::uint64_t samples = static_cast<std::uint64_t>(sample_count(options));
    // The calibration record adds two plateaux to the samples: 5 s each at 1000 Hz makes 10,000
    // more, counted for all channels and copies.
    if (options.raw && options.raw->calibration_record)
        samples += static_cast<std::uint64_t>(std::llround(2 * options.raw->plateau_seconds * options.sample_rate));
    return samples * channels * copies * sizeof(float);
}

void check_options(const SimulationOptions& options)
{
    // Rates come first because beat_period divides by the heart rate and the later checks use the
    // result.
    require_positive(options.sample_rate, "the sample rate");
    require_positive(options.heart_rate, "the heart rate");
    require(options.heart_rate >= min_heart_rate,
            "the heart rate must be at least " + number(min_heart_rate) + " bpm (got " + number(options.heart_rate) + ")");
    require_positive(options.duration, "the duration");
    require(options.duration <= max_duration,
            "the duration must be at most " + number(max_duration) + " s (got " + number(options.duration) + ")");
    // Compared as a double, before sample_count converts it to an integer, so an enormous product
    // is refused while it can still be represented.
    const double samples = options.duration * options.sample_rate;
    // Ticks are 32-bit sample indices.
    require(samples < std::numeric_limits<std::int32_t>::max(),
            "duration × sample rate gives more samples than a record can hold (2147483646)");
    require(sample_count(options) >= 2, "the recording must hold at least two samples");
    // At 70 bpm a beat lasts 0.857 s, so the sample rate must be at least about 11.7 Hz.
    require(beat_period(options) * options.sample_rate >= min_samples_per_beat,
            "the sample rate must give at least " + number(min_samples_per_beat) +
                " samples per beat (got " + number(beat_period(options) * options.sample_rate) + ")");
    check_model(options.model, beat_period(options));
    require_not_negative(options.ecg_lead, "the ECG's lead over the activation onset");
    // Onsets lie half a beat into each period, so a shorter lead keeps the first R wave's peak
    // after t = 0.
    require(options.ecg_lead < beat_period(options) / 2,
            "the ECG's lead over the activation onset must be shorter than half a beat");
    require_positive(options.r_wave_width, "the R wave's width");
    require_not_negative(options.pressure_noise, "the pressure noise");
    require_not_negative(options.volume_noise, "the volume noise");
    require_not_negative(options.ecg_noise, "the ECG noise");
    require(std::isfinite(options.pressure_drift), "the pressure drift must be a finite number");
    require(std::isfinite(options.volume_drift), "the volume drift must be a finite number");
    if (const auto& o = options.occlusion) {
        require_not_negative(o->start, "the occlusion start");
        // End may equal start, which makes the filling pressure drop at once, and it may lie
        // beyond the end of the recording.
        require(std::isfinite(o->end) && o->end >= o->start,
                "the occlusion must end (" + number(o->end) + " s) at or after its start (" +
                    number(o->start) + " s)");
        require_not_negative(o->occluded_pressure, "the occluded filling pressure");
    }
    if (options.raw)
        check_raw(*options.raw, options.duration);
}

}  // namespace simulator

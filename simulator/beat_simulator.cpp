/*
 * Integrates a ventricle model over time and samples its pressure and volume into a recording
 * whose beats are known exactly. After the options are checked, the beats that fit whole are
 * listed, the model is settled up to t = 0, and the state is stepped from one sample to the next
 * while an observer gathers dP/dt extremes and outflow per beat. The trajectory supplies
 * activation and filling pressure for a given time; the state itself is passed in and returned by
 * value. ECG and artefacts follow once the clean pressure and volume are complete.
 */
#include "simulator/beat_simulator.h"

#include "simulator/ecg_waveform.h"
#include "simulator/measurement_artefacts.h"
#include "simulator/option_checks.h"
#include "simulator/ventricle_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace simulator {

namespace {

// The fastest time constant of the default model, ejection through (R_out + Z_c) against Ees,
// is about 0.75 ms; 20 µs steps resolve it well and keep dP/dt extremes accurate.
constexpr double max_step = 20e-6;  // s
// Takes effect once samples lie 60 µs or less apart, where steps of 20 µs alone would give three
// or fewer per sample.
constexpr int min_steps_per_sample = 4;
// Settling lasts long enough for the arterial compliance to reach its periodic state: at least
// this long, and at least this many of its time constants R_p·C.
constexpr double min_settling_time = 2.0;  // s
constexpr double settling_time_constants = 15.0;
// Onsets fall half a beat into each period, so the recording begins in mid-diastole.
constexpr double onset_phase = 0.5;

// Keeps a reference to the options, which must outlive it. Beat k owns the time from its onset up
// to the next one; k and t may be negative, as they are while settling.
class Trajectory {
public:
    explicit Trajectory(const SimulationOptions& options)
        : options_(options), model_(options.model), period_(beat_period(options))
    {
    }

    const VentricleModel& model() const { return model_; }

    double onset_time(std::int64_t beat) const { return (static_cast<double>(beat) + onset_phase) * period_; }

    // Inverse of onset_time. With a period of 0.1 s, t = 0.02 s gives floor(0.2 − 0.5) = −1, the
    // beat already under way when the recording begins. The floor matters: a bare cast would
    // truncate −0.3 to 0.
    std::int64_t beat_at(double t) const { return static_cast<std::int64_t>(std::floor(t / period_ - onset_phase)); }

    VentricleModel::Activation activation(double t) const
    {
        // Near an onset, rounding can make beat_at pick a beat whose computed onset lies a hair
        // after t; the clamp keeps the time since onset from going negative.
        return model_.activation(std::max(0.0, t - onset_time(beat_at(t))), period_);
    }

    // The first peak of activation at or after t.
    double peak_from(double t) const
    {
        // The previous beat's peak cannot still be ahead, because check_options keeps t_peak
        // shorter than a period. If beat k's peak has passed, the next candidate is that of k + 1,
        // whose onset is itself after t.
        const std::int64_t k = beat_at(t);
        const double peak = onset_time(k) + options_.model.t_peak;
        return peak >= t ? peak : onset_time(k + 1) + options_.model.t_peak;
    }

    double filling_pressure(double t) const
    {
        const double normal = options_.model.p_filling;
        // Settling runs before t = 0 and the start is not negative, so it sees the normal
        // pressure. From 6 mmHg down to 2 mmHg between 1 s and 3 s, t = 2 s gives 6 − 4 × 1/2 = 4.
        // The two early returns leave the division to cases with end > start; equal times make a
        // sudden step.
        if (!options_.occlusion || t <= options_.occlusion->start)
            return normal;
        const Occlusion& o = *options_.occlusion;
        if (t >= o.end)
            return o.occluded_pressure;
        return normal + (o.occluded_pressure - normal) * (t - o.start) / (o.end - o.start);
    }

    double pressure(const VentricleModel::State& s, double t) const { return model_.pressure(s.volume, activation(t).e); }

    double pressure_derivative(const VentricleModel::State& s, double t) const
    {
        return model_.pressure_derivative(s, activation(t), filling_pressure(t));
    }

    // dP/dt just after a peak of activation, where its decay begins.
    double pressure_derivative_after_peak(const VentricleModel::State& s, double t) const
    {
        // The slope of activation jumps at its peak, so the falling side is written out instead of
        // asked of activation(): level 1, changing by −1/τ, which is −125 per second for τ = 8 ms.
        const VentricleModel::Activation decay_start{1.0, -1.0 / options_.model.tau};
        return model_.pressure_derivative(s, decay_start, filling_pressure(t));
    }

    // One Runge-Kutta step: slopes at the start, twice at the midpoint and at the end, weighted
    // 1:2:2:1. Activation and filling pressure are taken at each stage's own time. The sums are
    // written out per field, so a field added to State must be added here and in advance() or it
    // is lost at the next step.
    VentricleModel::State step(const VentricleModel::State& s, double t, double h) const
    {
        const auto k1 = rate(s, t);
        const auto k2 = rate(advance(s, k1, h / 2), t + h / 2);
        const auto k3 = rate(advance(s, k2, h / 2), t + h / 2);
        const auto k4 = rate(advance(s, k3, h), t + h);
        return {s.volume + h / 6 * (k1.volume + 2 * k2.volume + 2 * k3.volume + k4.volume),
                s.arterial_pressure + h / 6 * (k1.arterial_pressure + 2 * k2.arterial_pressure +
                                               2 * k3.arterial_pressure + k4.arterial_pressure),
                s.outflow_volume + h / 6 * (k1.outflow_volume + 2 * k2.outflow_volume +
                                            2 * k3.outflow_volume + k4.outflow_volume)};
    }

private:
    VentricleModel::State rate(const VentricleModel::State& s, double t) const
    {
        return model_.derivative(s, activation(t).e, filling_pressure(t));
    }

    static VentricleModel::State advance(const VentricleModel::State& s, const VentricleModel::State& d, double h)
    {
        return {s.volume + h * d.volume, s.arterial_pressure + h * d.arterial_pressure,
                s.outflow_volume + h * d.outflow_volume};
    }

    const SimulationOptions& options_;
    VentricleModel model_;
    double period_;
};

// Runs the model from its resting state at t = −span up to t = 0, where recording starts.
VentricleModel::State settled_state(const Trajectory& trajectory, const ModelConstants& m, double period)
{
    const double settling = std::max(min_settling_time, settling_time_constants * m.r_peripheral * m.c_arterial);
    // Whole beats make settling start at the same phase of the cycle as the recording. For the
    // human preset, 15 × 1.1 × 1.4 = 23.1 s at 70 bpm is 26.95 beats, rounded up to 27. The step
    // is then shortened a little so that a whole number of steps fills the span.
    const double span = std::ceil(settling / period) * period;
    const auto steps = static_cast<std::int64_t>(std::ceil(span / max_step));
    const double h = span / static_cast<double>(steps);
    VentricleModel::State state = trajectory.model().resting_state();
    for (std::int64_t j = 0; j < steps; ++j)
        state = trajectory.step(state, -span + static_cast<double>(j) * h, h);
    // Outflow is counted from t = 0. Beats take differences between onsets, so the reset alters no
    // result but keeps the numbers small.
    state.outflow_volume = 0.0;
    return state;
}

// The sample of largest activation: one of the two around the peak.
std::int64_t peak_sample(const Trajectory& trajectory, double peak, double rate)
{
    // A peak at 0.0853 s sampled at 1000 Hz lies between samples 85 and 86. Rise and decay can
    // differ in steepness, so the activations are compared, not the distances in time; a tie goes
    // to the earlier sample.
    const auto before = static_cast<std::int64_t>(std::floor(peak * rate));
    const double e_before = trajectory.activation(static_cast<double>(before) / rate).e;
    const double e_after = trajectory.activation(static_cast<double>(before + 1) / rate).e;
    return e_after > e_before ? before + 1 : before;
}

std::vector<ModelBeat> beats_in_record(const Trajectory& trajectory, const SimulationOptions& options,
                                       std::int64_t samples)
{
    std::vector<ModelBeat> beats;
    const double rate = options.sample_rate;
    for (std::int64_t k = 0;; ++k) {
        const double onset = trajectory.onset_time(k);
        // A beat is listed only if the next onset's tick is still a sample of the record. With
        // 1000 samples at 1000 Hz and a period of 0.1 s, beat 8 ends at tick 950 and is kept, beat
        // 9 would end at 1050 and stops the loop. A record shorter than that first end gives no
        // beats.
        const auto end_tick = std::llround(trajectory.onset_time(k + 1) * rate);
        if (end_tick > samples - 1)
            break;
        ModelBeat beat;
        beat.onset_time = onset;
        beat.onset_tick = static_cast<std::int32_t>(std::llround(onset * rate));
        beat.peak_tick = static_cast<std::int32_t>(peak_sample(trajectory, onset + options.model.t_peak, rate));
        beat.end_tick = static_cast<std::int32_t>(end_tick);
        // Opposite infinities let the first dP/dt recorded replace both extremes.
        beat.pressure_derivative_max = -std::numeric_limits<double>::infinity();
        beat.pressure_derivative_min = std::numeric_limits<double>::infinity();
        beats.push_back(beat);
    }
    return beats;
}

// Follows the trajectory through the beats: their dP/dt extremes and outflow at each onset.
class BeatObserver {
public:
    // One entry more than there are beats, because the last beat's outflow needs the onset that
    // follows it. The list of beats is held by reference and must keep its size from here on.
    BeatObserver(const Trajectory& trajectory, std::vector<ModelBeat>& beats)
        : trajectory_(trajectory), beats_(beats), onset_outflow_(beats.size() + 1, 0.0)
    {
    }

    // Must be called with rising times: onsets are ticked off in order and not revisited.
    void observe(const VentricleModel::State& s, double t)
    {
        // Outflow is nil around an onset (the outflow valve is shut in late diastole), so the
        // first grid point at or after it measures the cumulated outflow exactly enough.
        while (next_onset_ < onset_outflow_.size() && t >= trajectory_.onset_time(static_cast<std::int64_t>(next_onset_)))
            onset_outflow_[next_onset_++] = s.outflow_volume;
        record(t, trajectory_.pressure_derivative(s, t));
    }

    void observe_peak(const VentricleModel::State& s, double t)
    {
        record(t, trajectory_.pressure_derivative_after_peak(s, t));
    }

    // Comes after the last step, when the onset entries have been filled: cumulated outflows of 20
    // and 41 at successive onsets give that beat 21.
    void finish()
    {
        for (std::size_t k = 0; k < beats_.size(); ++k)
            beats_[k].outflow_volume = onset_outflow_[k + 1] - onset_outflow_[k];
    }

private:
    void record(double t, double dp_dt)
    {
        // Times before the first onset (beat −1) or after the last whole beat belong to no listed
        // beat and are dropped.
        const std::int64_t k = trajectory_.beat_at(t);
        if (k < 0 || k >= static_cast<std::int64_t>(beats_.size()))
            return;
        ModelBeat& beat = beats_[static_cast<std::size_t>(k)];
        beat.pressure_derivative_max = std::max(beat.pressure_derivative_max, dp_dt);
        beat.pressure_derivative_min = std::min(beat.pressure_derivative_min, dp_dt);
    }

    const Trajectory& trajectory_;
    std::vector<ModelBeat>& beats_;
    std::vector<double> onset_outflow_;
    std::size_t next_onset_ = 0;
};

}  // namespace

Simulation simulate(const SimulationOptions& options, const ProgressCallback& progress)
{
    // Must come first: the lines below divide by the rates and size the channels from the sample
    // count.
    check_options(options);
    const Trajectory trajectory(options);
    const double period = beat_period(options);
    const double dt = 1.0 / options.sample_rate;
    const std::int64_t samples = sample_count(options);
    const int steps = std::max(min_steps_per_sample, static_cast<int>(std::ceil(dt / max_step)));
    const double h = dt / steps;

    Simulation simulation;
    simulation.sample_interval = dt;
    simulation.beats = beats_in_record(trajectory, options, samples);
    Channels& clean = simulation.clean;
    clean.pressure.resize(static_cast<std::size_t>(samples));
    clean.volume.resize(static_cast<std::size_t>(samples));

    BeatObserver observer(trajectory, simulation.beats);
    VentricleModel::State state = settled_state(trajectory, options.model, period);
    // At least 1, since fewer than 100 samples would give 0 and the modulo below would divide by
    // it.
    const std::int64_t progress_every = std::max<std::int64_t>(1, samples / 100);
    for (std::int64_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) * dt;
        const auto index = static_cast<std::size_t>(i);
        clean.pressure[index] = static_cast<float>(trajectory.pressure(state, t));
        clean.volume[index] = static_cast<float>(state.volume);
        observer.observe(state, t);
        if (i + 1 < samples) {
            for (int j = 0; j < steps; ++j) {
                const double from = t + j * h;
                // The last step ends at the next sample's time computed just as the outer loop
                // computes it, so rounding in j·h leaves neither gap nor overlap.
                const double to = j + 1 < steps ? t + (j + 1) * h : static_cast<double>(i + 1) * dt;
                // A peak exactly at `to` is left to the next step, which then starts with a step
                // of length zero and still observes it.
                const double peak = trajectory.peak_from(from);
                if (peak < to) {
                    // Activation turns from rise to decay at its peak: step onto the kink, so
                    // that no step straddles it and its steepest fall of pressure is seen.
                    state = trajectory.step(state, from, peak - from);
                    observer.observe_peak(state, peak);
                    state = trajectory.step(state, peak, to - peak);
                } else {
                    state = trajectory.step(state, from, to - from);
                }
                // The end of the last step is observed at the top of the outer loop, as the next
                // sample.
                if (j + 1 < steps)
                    observer.observe(state, to);
            }
        }
        if (progress && i % progress_every == 0)
            progress(static_cast<double>(i) / static_cast<double>(samples));
    }
    observer.finish();
    // The lead is turned into a fraction of a beat. For the human preset, 0.030 s of 0.857 s is
    // 0.035, so R waves peak at phase 0.465. Without an ECG the channel stays empty.
    if (options.ecg)
        clean.ecg = ecg_waveform(samples, dt, period, onset_phase - options.ecg_lead / period,
                                 options.r_wave_width);
    simulation.recorded = with_artefacts(clean, dt, options);
    if (progress)
        progress(1.0);
    return simulation;
}

}  // namespace simulator

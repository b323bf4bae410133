/*
 * Evaluates the model's equations at a single instant; stepping through time is left to the
 * caller. The constants are the sole member and no method changes them, so results depend on the
 * arguments alone. activation() gives e and its slope, derivative() turns e and the state into
 * pressure, valve flows and rates of change, and pressure_derivative() builds on derivative() for
 * the volume's part. resting_state() supplies the first state.
 */
#include "simulator/ventricle_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace simulator {

namespace {

// Only a starting point: the settling beats before the recording bring it to the steady state.
constexpr double starting_arterial_pressure = 70.0;  // mmHg

}  // namespace

VentricleModel::VentricleModel(const ModelConstants& constants) : constants_(constants) {}

VentricleModel::Activation VentricleModel::activation(double since_onset, double period) const
{
    const double t_peak = constants_.t_peak;
    const double tau = constants_.tau;
    if (since_onset >= t_peak) {
        // At t_peak this gives e = 1, as the rise does, but the slope jumps from 0 to -1/tau.
        const double e = std::exp(-(since_onset - t_peak) / tau);
        return {e, -e / tau};
    }
    const double w = std::numbers::pi / t_peak;
    const Activation rise{0.5 * (1.0 - std::cos(w * since_onset)), 0.5 * w * std::sin(w * since_onset)};
    // The previous beat's decay, `period` further on. At the onset the rise is 0, so the tail wins
    // until the rise overtakes it. With a period of 0.1 s, tau 0.008 s and a t_peak of, say, 0.03
    // s it starts at exp(-8.75), about 0.00016.
    const double tail = std::exp(-(since_onset + period - t_peak) / tau);
    if (tail > rise.e)
        return {tail, -tail / tau};
    return rise;
}

double VentricleModel::passive_pressure(double volume) const
{
    // Zero at V0 and negative below it; expm1 stays accurate near V0. With A = 1, beta = 0.06 and
    // V0 = 2, a volume of 33.5 gives exp(1.89) - 1, about 5.62 mmHg.
    return constants_.a * std::expm1(constants_.beta * (volume - constants_.v0));
}

double VentricleModel::pressure(double volume, double e) const
{
    return e * constants_.ees * (volume - constants_.v0) + (1.0 - e) * passive_pressure(volume);
}

double VentricleModel::inflow(double ventricular_pressure, double filling_pressure) const
{
    // The maximum with 0 is the closed valve: no flow runs backwards.
    return std::max(0.0, (filling_pressure - ventricular_pressure) / constants_.r_inflow);
}

double VentricleModel::outflow(double ventricular_pressure, double arterial_pressure) const
{
    return std::max(0.0, (ventricular_pressure - arterial_pressure) /
                             (constants_.r_outflow + constants_.z_c));
}

VentricleModel::State VentricleModel::derivative(const State& state, double e,
                                                 double filling_pressure) const
{
    const double p = pressure(state.volume, e);
    const double q_in = inflow(p, filling_pressure);
    const double q_out = outflow(p, state.arterial_pressure);
    // In the order of State's fields: volume, arterial pressure, outflow integral.
    return {q_in - q_out,
            (q_out - state.arterial_pressure / constants_.r_peripheral) / constants_.c_arterial,
            q_out};
}

// Chain rule: dP/dt = dP/de * de/dt + dP/dV * dV/dt. The filling pressure enters through dV/dt
// alone, and the activation must belong to the same instant as the state.
double VentricleModel::pressure_derivative(const State& state, const Activation& activation,
                                           double filling_pressure) const
{
    const double v = state.volume;
    const double e = activation.e;
    const double passive = passive_pressure(v);
    const double passive_slope = constants_.a * constants_.beta * std::exp(constants_.beta * (v - constants_.v0));
    const double dp_de = constants_.ees * (v - constants_.v0) - passive;
    const double dp_dv = e * constants_.ees + (1.0 - e) * passive_slope;
    const double dv_dt = derivative(state, e, filling_pressure).volume;
    return dp_de * activation.de_dt + dp_dv * dv_dt;
}

VentricleModel::State VentricleModel::resting_state() const
{
    // passive_pressure solved for the volume, so a relaxed ventricle starts exactly at the filling
    // pressure.
    const double filled = constants_.v0 + std::log1p(constants_.p_filling / constants_.a) / constants_.beta;
    return {filled, starting_arterial_pressure, 0.0};
}

}  // namespace simulator

#pragma once

#include "simulator/model_constants.h"

namespace simulator {

// Left ventricle with time-varying elastance between a filling reservoir and a three-element
// Windkessel. Units: P mmHg, V µL, t s, Q µL/s, R mmHg·s/µL, C µL/mmHg.
//
//   activation, with s = t − (latest activation onset):
//     e(s) = ½·(1 − cos(π·s/t_peak))      for s < t_peak   (rises to 1 at t_peak)
//     e(s) = exp(−(s − t_peak)/τ)         for s ≥ t_peak
//   the decaying tail of the previous beat is kept while it exceeds the new rise, so that e(t)
//   stays continuous at each onset.
//   ventricular pressure:
//     P(V, e) = e·Ees·(V − V0) + (1 − e)·A·(exp(β·(V − V0)) − 1)
//   ideal valves (one-way, each with a small open resistance):
//     Q_in  = max(0, (P_fill(t) − P) / R_in)
//     Q_out = max(0, (P − P_c) / (R_out + Z_c))
//   Windkessel: the outflow passes Z_c into the compliance C, which drains through R_p to 0:
//     dV/dt   = Q_in − Q_out
//     dP_c/dt = (Q_out − P_c/R_p) / C
//     P_ao    = P_c + Z_c·Q_out
//   The outflow integral ∫Q_out dt is carried as a third state.
class VentricleModel {
public:
    struct State {
        double volume = 0.0;             // V, µL
        double arterial_pressure = 0.0;  // P_c, mmHg
        double outflow_volume = 0.0;     // ∫Q_out dt, µL
    };

    struct Activation {
        double e = 0.0;
        double de_dt = 0.0;  // 1/s
    };

    explicit VentricleModel(const ModelConstants& constants);

    const ModelConstants& constants() const { return constants_; }

    // Activation `since_onset` seconds after the latest onset, `period` after the previous one.
    Activation activation(double since_onset, double period) const;

    double pressure(double volume, double e) const;
    double passive_pressure(double volume) const;

    // Time derivative of the state for the given activation and filling pressure.
    State derivative(const State& state, double e, double filling_pressure) const;

    // dP/dt of the ventricle along the trajectory (mmHg/s).
    double pressure_derivative(const State& state, const Activation& activation,
                               double filling_pressure) const;

    // The state at which the ventricle is filled to the filling pressure and the arteries stand
    // at a typical diastolic pressure: where the integration starts before it settles.
    State resting_state() const;

private:
    double inflow(double ventricular_pressure, double filling_pressure) const;
    double outflow(double ventricular_pressure, double arterial_pressure) const;

    ModelConstants constants_;
};

}  // namespace simulator

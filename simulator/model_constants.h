#pragma once

namespace simulator {

// The constants of the simulated left ventricle and its circulation. The defaults describe an
// adult mouse heart at rest (EDV about 33 µL, ESV about 12 µL, pressures about 105/6 mmHg).
// Units: pressure mmHg, volume µL, time s, flow µL/s.
struct ModelConstants {
    // End-systolic elastance: slope of the end-systolic pressure-volume relation (mmHg/µL).
    double ees = 8.0;
    // Unstressed volume: where the active and passive relations meet zero pressure (µL).
    double v0 = 2.0;
    // Scale of the exponential end-diastolic pressure-volume relation (mmHg).
    double a = 1.0;
    // Stiffness exponent of that relation (1/µL).
    double beta = 0.06;
    // Time from activation onset to peak activation, that is to end-systole (s).
    double t_peak = 0.035;
    // Time constant of the exponential decay of activation; during isovolumic relaxation it is
    // the time constant of the pressure fall towards the passive pressure (s).
    double tau = 0.008;
    // Resistance of the inflow (mitral) valve when open (mmHg·s/µL).
    double r_inflow = 0.002;
    // Resistance of the outflow (aortic) valve when open (mmHg·s/µL).
    double r_outflow = 0.001;
    // Characteristic impedance of the aorta, the first Windkessel element (mmHg·s/µL).
    double z_c = 0.005;
    // Peripheral resistance, draining the arterial compliance to 0 mmHg (mmHg·s/µL).
    double r_peripheral = 0.42;
    // Arterial compliance (µL/mmHg).
    double c_arterial = 0.6;
    // Filling (left atrial) pressure before any occlusion (mmHg).
    double p_filling = 6.0;
};

}  // namespace simulator

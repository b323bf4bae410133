/*
 * Turns a name into an enum value, and that value into a full set of simulation options. A preset
 * starts from default-constructed options and overwrites fields of them, so a change to a default
 * reaches the animals that do not set that field.
 */
#include "simulator/animal_presets.h"

namespace simulator {

std::optional<Animal> animal_named(std::string_view name) noexcept
{
    // The match is exact and case-sensitive: "Rat" or an empty name falls through to nullopt.
    if (name == "mouse")
        return Animal::mouse;
    if (name == "rat")
        return Animal::rat;
    if (name == "human")
        return Animal::human;
    return std::nullopt;
}

SimulationOptions animal_preset(Animal animal)
{
    SimulationOptions options;
    ModelConstants& m = options.model;
    switch (animal) {
    case Animal::mouse:
        // The default model is a mouse's.
        options.ecg_lead = 0.004;
        break;
    case Animal::rat:
        m.ees = 1.2;
        m.v0 = 10.0;
        m.a = 1.0;
        m.beta = 0.0081;
        m.t_peak = 0.060;
        m.tau = 0.011;
        m.r_inflow = 0.0004;
        m.r_outflow = 0.0002;
        m.z_c = 0.0012;
        m.r_peripheral = 0.11;
        m.c_arterial = 2.7;
        m.p_filling = 6.0;
        options.heart_rate = 350.0;
        options.ecg_lead = 0.006;
        options.r_wave_width = 0.002;
        break;
    case Animal::human:
        m.ees = 2.5;
        m.v0 = 5.0;
        m.a = 0.5;
        m.beta = 0.0246;
        m.t_peak = 0.300;
        m.tau = 0.040;
        m.r_inflow = 0.005;
        m.r_outflow = 0.005;
        m.z_c = 0.05;
        m.r_peripheral = 1.1;
        m.c_arterial = 1.4;
        m.p_filling = 8.0;
        // The human constants are per mL. Products such as R_p·C = 1.1 × 1.4 = 1.54 s stay in
        // seconds, so the equations need no conversion.
        options.volume_unit = L"mL";
        options.heart_rate = 70.0;
        options.sample_rate = 250.0;
        options.ecg_lead = 0.030;
        options.r_wave_width = 0.010;
        break;
    }
    return options;
}

}  // namespace simulator

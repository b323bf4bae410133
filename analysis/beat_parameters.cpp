#include "analysis/tavrin_event.h"

#include <cmath>

namespace Tavrin {

namespace {

struct UnitClass {
    bool pressure;
    bool volume;
    bool perVolume;
};

constexpr UnitClass None{false, false, false};
constexpr UnitClass P{true, false, false};
constexpr UnitClass V{false, true, false};
constexpr UnitClass PV{true, true, false};
constexpr UnitClass PPerV{true, false, true};

// Indexed by parameter id; 26-28 are not in the record.
constexpr UnitClass UnitClasses[LastLoopParameter + 1] = {
    None,                               // 0
    PV, V, V, V, V, V, V,               // 1 SW, CO, SV, Vmax, Vmin, Ves, Ved
    P, P, P, P, P, P,                   // 8 Pmax, Pmin, Pmean, Pdev, Pes, Ped
    None, None,                         // 14 HR, EF
    PPerV, PV, P, P,                    // 16 Ea, PowMax, dP/dt max, dP/dt min
    V, V, P, P, V, V,                   // 20 dV/dt max, dV/dt min, P@dV/dt max, P@dP/dt max,
                                        //    V@dP/dt max, V@dP/dt min
    None, None, None,                   // 26 PVA, PE, CE
    None, PPerV, P,                     // 29 Tau, ESPVR, Piso
};

// A value derived from an unset one is unset, with the same bits.
double Derived(double a, double b, double result)
{
    return std::isnan(a) || std::isnan(b) ? UnsetValue : result;
}

double Value(const TavrinEvent& e, std::int32_t id)
{
    switch (id) {
    case 1: return e.sw;
    case 2: return Derived(e.hr, e.sv, e.hr * e.sv);
    case 3: return e.sv;
    case 4: return e.vmax;
    case 5: return e.vmin;
    case 6: return e.ves;
    case 7: return e.ved;
    case 8: return e.pmax;
    case 9: return e.pmin;
    case 10: return e.pmean;
    case 11: return Derived(e.pmax, e.pmin, e.pmax - e.pmin);
    case 12: return e.pes;
    case 13: return e.ped;
    case 14: return e.hr;
    case 15: return e.ef;
    case 16: return Derived(e.pes, e.sv, e.pes / e.sv);
    case 17: return e.powMax;
    case 18: return e.dpdtMax;
    case 19: return e.dpdtMin;
    case 20: return e.dvdtMax;
    case 21: return e.dvdtMin;
    case 22: return e.pAtDvdtMax;
    case 23: return e.pAtDpdtMax;
    case 24: return e.vAtDpdtMax;
    case 25: return e.vAtDpdtMin;
    case 29: return e.tau;
    case 30: return e.espvr;
    case 31: return e.piso;
    default: return 0.0;
    }
}

void Set(bool* flag, bool value)
{
    if (flag)
        *flag = value;
}

}  // namespace

double TavrinEvent::GetParameter(std::int32_t id, bool* pressureFlag, bool* volumeFlag,
                                 bool* perVolumeFlag) const
{
    Set(pressureFlag, false);
    Set(volumeFlag, false);
    Set(perVolumeFlag, false);
    if (state == LoopTerminal)
        return UnsetValue;
    if (id < 1 || id > LastLoopParameter)
        return 0.0;
    const UnitClass& units = UnitClasses[id];
    Set(pressureFlag, units.pressure);
    Set(volumeFlag, units.volume);
    Set(perVolumeFlag, units.perVolume);
    return Value(*this, id);
}

}  // namespace Tavrin

#pragma once

// "PVEcgEdpDet": every event of an ECG event stream (R waves from a peak detector) inside the
// limits becomes an end-diastolic point, tick, fraction and value unchanged.

#include "analysis/eeh3_enumerator.h"
#include "analysis/eeh3_params_base.h"
#include "analysis/eeh3_state_base.h"
#include "analysis/event_wrapper.h"
#include "analysis/tavrin_edp_event.h"

namespace Tavrin {

class ParamsEcg : public EEH3::ParamsBase {
public:
    void Read(std::wistream& in) { ReadLimits(in); }
    void Write(EEH3::SettingsTextWriter& out) const { WriteLimits(out); }
    // The ECG Event Source.
    void AttachSources(ULONG count, IUnknown* const* sources, IUnknown* extra);

    EEH3::EventWrapperEx<VSKEventBase>& Events() const
    {
        return SourceAs<EEH3::EventWrapperEx<VSKEventBase>>(0);
    }
};

class StateEcg : public EEH3::StateBase {
public:
    using StateBase::StateBase;

    // 0 first event inside the limits, 1 take the current event, 3 event staged.
    int phase = 0;
    TavrinEdpEvent staged{};
    LONG nextSearchTick = 0;
    LONG eventTick = 0;
};

struct EcgEnumerator {
    static constexpr ULONG BlockLimit = 32768;
    static ULONG EventTypeId();

    using Params = ParamsEcg;
    using State = StateEcg;
    using Record = TavrinEdpEvent;

    static bool Step(State& state, Params& params, Record& out);
};

using EcgDetectorEnum = EEH3::EEH3Enumerator<EcgEnumerator, 8>;

}  // namespace Tavrin

#pragma once

// "TavrinAnalyzer": cuts synchronous pressure and volume signals into cycles between
// consecutive end-diastolic events and emits one loop record with its haemodynamics per cycle,
// then one terminal record at the record's last end-diastolic event.

#include "analysis/eeh3_enumerator.h"
#include "analysis/eeh3_params_base.h"
#include "analysis/eeh3_state_base.h"
#include "analysis/event_wrapper.h"
#include "analysis/float_ex_wrapper.h"
#include "analysis/loop_haemodynamics.h"
#include "analysis/tavrin_edp_event.h"
#include "analysis/tavrin_event.h"

#include <cstddef>
#include <deque>

namespace Tavrin {

class DetEx_EventDetectorParams : public EEH3::ParamsBase {
public:
    // TauType, StrokeVolumeMode, the four limits, End Systolic Detection Mode, Ejection
    // Fraction Method; a value missing from the text reads as 0.
    void Read(std::wistream& in);
    void Write(EEH3::SettingsTextWriter& out) const;
    // Pressure, volume (an independent copy of the pressure when missing), the end-diastolic
    // events (none when missing: the analyzer then has nothing to do).
    void AttachSources(ULONG count, IUnknown* const* sources, IUnknown* extra);

    EEH3::FloatExWrapper& Pressure() const { return SourceAs<EEH3::FloatExWrapper>(0); }
    EEH3::FloatExWrapper& Volume() const { return SourceAs<EEH3::FloatExWrapper>(1); }
    EEH3::EventWrapperEx<TavrinEdpEvent>& Events() const
    {
        return SourceAs<EEH3::EventWrapperEx<TavrinEdpEvent>>(EventsIndex);
    }

    static constexpr std::size_t EventsIndex = 2;

    LoopAnalysisParams Methods;
    // False where nothing reads the relaxation (the area channel's source): no tau is fitted.
    // Not part of the settings text.
    bool FitsTau = true;
};

class DetEx_DetectorState : public EEH3::StateBase {
public:
    using StateBase::StateBase;

    // 0/1 take a cycle-start event, 2 find the cycle end and buffer it, 3 emit, 4 the event
    // stream has ended: emit the terminal record.
    int phase = 0;
    std::deque<float> pressure;
    std::deque<float> volume;
    // Only the end-diastolic head (tick, fraction, value) of these is filled.
    TavrinEvent cycleStart{};
    TavrinEvent cycleEnd{};
    // tick + fraction of the last loop emitted; -1 before the first.
    double lastEmittedPosition = -1.0;
};

struct DetEx_Enumerator {
    static constexpr ULONG BlockLimit = 32768;
    static ULONG EventTypeId();

    using Params = DetEx_EventDetectorParams;
    using State = DetEx_DetectorState;
    using Record = TavrinEvent;

    static bool Step(State& state, Params& params, Record& out);
};

using TavrinAnalyzerEnum = EEH3::EEH3Enumerator<DetEx_Enumerator, 0>;

// When `calculation` is this module's analyzer, it fits no tau from now on: for a channel whose
// loops are read only for their volumes and pressures.
void SpareTauFits(IUnknown* calculation);

}  // namespace Tavrin

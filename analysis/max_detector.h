#pragma once

// "PVMaxDet": for every end-diastolic point of its source, the maximum the end-diastole
// detector stored in it (bytes 16-31), as a point event of its own.

#include "analysis/eeh3_enumerator.h"
#include "analysis/eeh3_params_base.h"
#include "analysis/eeh3_state_base.h"
#include "analysis/event_wrapper.h"
#include "analysis/tavrin_edp_event.h"

namespace Tavrin {

class MaxParams : public EEH3::ParamsBase {
public:
    // Nothing of its own: the limits keep their defaults.
    void Read(std::wistream&) {}
    void Write(EEH3::SettingsTextWriter&) const {}
    // The Tavrin Event Source. One whose records are too short to hold a maximum is taken as
    // a source without events.
    void AttachSources(ULONG count, IUnknown* const* sources, IUnknown* extra);

    EEH3::EventWrapperEx<TavrinEdpEvent>& Events() const
    {
        return SourceAs<EEH3::EventWrapperEx<TavrinEdpEvent>>(0);
    }
};

class MaxState : public EEH3::StateBase {
public:
    using StateBase::StateBase;
};

struct MaxEnumerator {
    static constexpr ULONG BlockLimit = 32768;
    // A plain point event: no event type of the module's own.
    static ULONG EventTypeId() { return 0; }

    using Params = MaxParams;
    using State = MaxState;
    using Record = MaxPointEvent;

    static bool Step(State& state, Params& params, Record& out);
};

using MaxDetectorEnum = EEH3::EEH3Enumerator<MaxEnumerator, 8>;

}  // namespace Tavrin

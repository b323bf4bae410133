#pragma once

// "PVEdpDet": for every systolic peak of a ventricular pressure signal (the peaks come from an
// event source), the end-diastolic point at the foot of the upstroke before it.

#include "analysis/eeh3_enumerator.h"
#include "analysis/eeh3_params_base.h"
#include "analysis/eeh3_state_base.h"
#include "analysis/event_wrapper.h"
#include "analysis/float_ex_wrapper.h"
#include "analysis/tavrin_edp_event.h"

#include <cstddef>
#include <vector>

namespace Tavrin {

class EdpParams : public EEH3::ParamsBase {
public:
    void Read(std::wistream& in);
    void Write(EEH3::SettingsTextWriter& out) const;
    // Cursor A over the Tick Source, cursor B over an independent copy of it (A itself when the
    // source gives none), then the EDP Event Source.
    void AttachSources(ULONG count, IUnknown* const* sources, IUnknown* extra);

    EEH3::FloatExWrapper& CursorA() const { return SourceAs<EEH3::FloatExWrapper>(a_); }
    EEH3::FloatExWrapper& CursorB() const { return SourceAs<EEH3::FloatExWrapper>(b_); }
    EEH3::EventWrapperEx<VSKEventBase>& Events() const
    {
        return SourceAs<EEH3::EventWrapperEx<VSKEventBase>>(e_);
    }
    std::size_t EventsIndex() const noexcept { return e_; }

    float MinimumPeakHeight = 0.0f;
    // The corner search's samples of one upstroke, kept to spare an allocation per beat.
    std::vector<double> UpstrokeSamples;

private:
    std::size_t a_ = 0;
    std::size_t b_ = 0;
    std::size_t e_ = 0;
};

class EdpState : public EEH3::StateBase {
public:
    using StateBase::StateBase;

    // 0 first usable peak, 1 first trough, 2 next peak, 3 end-diastolic point staged.
    int phase = 0;
    TavrinEdpEvent staged{};
    LONG previousReference = 0;
    LONG currentReference = 0;
};

struct EdpEnumerator {
    static constexpr ULONG BlockLimit = 32768;
    static ULONG EventTypeId();

    using Params = EdpParams;
    using State = EdpState;
    using Record = TavrinEdpEvent;

    static bool Step(State& state, Params& params, Record& out);

    // The minimum before the current peak, from the record's start; false when the peak rises
    // less than the minimum peak height above it.
    static bool FirstPeakCheck(Params& params, LONG& troughTick);
    // Leaves the cursor on the lowest sample of [from, end) (the first of equal ones).
    static bool TroughSearch(EEH3::FloatExWrapper& cursor, LONG from, LONG end);
    // Stages the end-diastolic tick and value of the beat from the previous reference (a peak
    // or the first trough) to the current peak; false when the beat cannot be measured.
    static bool CornerSearch(State& state, Params& params);
};

using EdpDetectorEnum = EEH3::EEH3Enumerator<EdpEnumerator, 8>;

}  // namespace Tavrin

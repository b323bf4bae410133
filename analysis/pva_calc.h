#pragma once

// "PvaCalc": for every loop record of its source (the loop analyzer's events), the loop's
// pressure-volume area and potential energy, from the loop's pressure and volume samples and
// the relations given in its settings.

#include "analysis/eeh3_enumerator.h"
#include "analysis/eeh3_params_base.h"
#include "analysis/eeh3_state_base.h"
#include "analysis/event_wrapper.h"
#include "analysis/float_ex_wrapper.h"
#include "analysis/pva_area.h"
#include "analysis/pva_event.h"
#include "analysis/tavrin_event.h"

#include <vector>

namespace Tavrin::Tavrin {

class Params : public EEH3::ParamsBase {
public:
    // ESPVR type, EDPVR type, pressure and volume at the intersection, the three ESPVR and the
    // two EDPVR terms, then the four limits. Valid only for an ESPVR type of 0 to 3.
    void Read(std::wistream& in);
    // The nine numbers (missing terms as 0), then the limits: a saved text reads back as it was.
    void Write(EEH3::SettingsTextWriter& out) const;
    // The loop events, the pressure, the volume. False for loop events of another size than a
    // loop record's.
    bool AttachSources(ULONG count, IUnknown* const* sources, IUnknown* extra);
    // Reads the loops from `loops` instead of the loop events Start gave: the same analysis's
    // records of the record, all of them, kept by whoever read them. Only before the first read.
    // False, the loop events kept, for records of another size than a loop record's.
    bool TakeLoopsFrom(IUnknown* loops);

    EEH3::EventWrapperEx<TavrinEvent>& Loops() const { return SourceAs<EEH3::EventWrapperEx<TavrinEvent>>(0); }
    EEH3::FloatExWrapper& Pressure() const { return SourceAs<EEH3::FloatExWrapper>(1); }
    EEH3::FloatExWrapper& Volume() const { return SourceAs<EEH3::FloatExWrapper>(2); }

    PvaRelations Relations;
    bool Valid = false;
};

class State : public EEH3::StateBase {
public:
    using StateBase::StateBase;

    // The samples of the loop being computed.
    std::vector<float> pressure;
    std::vector<float> volume;
};

struct Enumerator {
    static constexpr ULONG BlockLimit = 32768;
    static ULONG EventTypeId() { return 0; }

    using Params = Tavrin::Params;
    using State = Tavrin::State;
    using Record = PVAEvent;

    static bool Step(State& state, Params& params, Record& out);
};

}  // namespace Tavrin::Tavrin

namespace Tavrin {

using PvaCalcEnum = EEH3::EEH3Enumerator<Tavrin::Enumerator, 8>;

// When `calculation` is this module's area calculation, started on a record that has ended and
// not yet read, it takes its loops from `loops` (see Params::TakeLoopsFrom); false otherwise.
bool LendLoopsToAreaCalculation(IUnknown* calculation, IUnknown* loops);

}  // namespace Tavrin

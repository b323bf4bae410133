#pragma once

// A small event calculation on the framework, for the framework's tests: an event at every tick
// where the source crosses a level upwards (the sample before below it, this one at or above);
// the event's value is the sample.
//   LevelCrossing(samples, level, startRecord, startTick, endRecord, endTick)

#include "analysis/calc_enum_class.h"
#include "analysis/eeh3_enumerator.h"
#include "analysis/float_ex_wrapper.h"

namespace tavrin_test {

struct LevelCrossing {
    static constexpr ULONG BlockLimit = 32768;
    static ULONG EventTypeId() { return 0; }

    using Record = VSKEventBase;

    class Params : public EEH3::ParamsBase {
    public:
        void Read(std::wistream& in);
        void Write(EEH3::SettingsTextWriter& out) const;
        void AttachSources(ULONG count, IUnknown* const* sources, IUnknown* extra);

        double Level = 0.0;
    };

    class State : public EEH3::StateBase {
    public:
        using StateBase::StateBase;

        float previous = 0.0f;
        bool has_previous = false;
    };

    static bool Step(State& state, Params& params, Record& out);
};

using LevelCrossingEnum = EEH3::EEH3Enumerator<LevelCrossing, 8>;

// {5E0C3F61-7A2B-4C8D-9E1F-2A3B4C5D6E7F}
inline constexpr GUID LevelCrossingGuid = {0x5E0C3F61, 0x7A2B, 0x4C8D,
                                           {0x9E, 0x1F, 0x2A, 0x3B, 0x4C, 0x5D, 0x6E, 0x7F}};

// The class object; outside the module's registration list.
CalcEnums::CalcEnumNumericParamsClassEx<LevelCrossingEnum>& LevelCrossingClass();

}  // namespace tavrin_test

#pragma once

// Kind 14: the calibration from two known volumes (end-systolic, end-diastolic or stroke
// volume, as the mode chooses).

#include <array>
#include <optional>

#include "document/models/model_base.h"

namespace Tavrin::Models {

class KnownVolumeCalib final : public ModelBase<14> {
public:
    explicit KnownVolumeCalib(TavrinDocument* owner);

    bool LoadState(VSK::BinIStream& stream, std::int32_t version) override;
    void SaveState(VSK::BinOStream& stream) override;

    IdStringPair GetValidationStatus() override;
    IdStringPair GetApplyStatus() override;
    IdStringPair GetValuesApplyStatus() override;
    // A volume is kept by the record of the modes that use it; for the others a blank is read back.
    std::optional<IdStringPair> WhyNotKept(std::int32_t id) const override;
    void OnModelChanged(Model* source, const SettingIdSet& changed) override;

private:
    struct State {
        std::int32_t mode = 0;                      // 63: 0 ESV and EDV, 1 ESV and SV, 2 EDV and SV
        VSK::PrefixedUnit unit;                     // 64
        std::array<double, 6> volumes;  // 65-70: base ESV, EDV, SV; converted ESV, EDV, SV
        bool applied = false;                       // 71
    };

    // The four values the mode uses, as first base, second base, first converted, second
    // converted; none for a mode without values.
    static std::optional<std::array<double*, 4>> ModeValues(State& state);
    // Whether the mode uses the volume (0 to 5, in the order of ids 65 to 70).
    static bool ModeKeeps(std::int32_t mode, std::size_t volume);

    State m_state;
};

}  // namespace Tavrin::Models

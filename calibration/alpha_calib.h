#pragma once

// Kind 10: the alpha calibration, which scales volume so that stroke volume or cardiac output
// match a reference.

#include "document/models/model_base.h"

namespace Tavrin::Models {

class AlphaCalib final : public ModelBase<10> {
public:
    explicit AlphaCalib(TavrinDocument* owner);

    bool LoadState(VSK::BinIStream& stream, std::int32_t version) override;
    void SaveState(VSK::BinOStream& stream) override;

    IdStringPair GetValidationStatus() override;
    IdStringPair GetApplyStatus() override;
    IdStringPair GetValuesApplyStatus() override;
    void OnModelChanged(Model* source, const SettingIdSet& changed) override;

private:
    struct State {
        double alpha;                  // 42
        bool applied = false;          // 43
        std::int32_t reference = 2;    // 44: 1 cardiac output, 2 stroke volume
        double baseCardiacOutput;      // 45
        double scaledCardiacOutput;    // 46
        double baseStrokeVolume;       // 47
        double scaledStrokeVolume;     // 48
    };

    State m_state;
};

}  // namespace Tavrin::Models

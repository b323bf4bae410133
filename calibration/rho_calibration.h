#pragma once

// Kind 19: the rho calibration: blood resistivity and the catheter's segment length.

#include "document/models/model_base.h"

namespace Tavrin::Models {

class RhoCalibration final : public ModelBase<19> {
public:
    explicit RhoCalibration(TavrinDocument* owner);

    bool LoadState(VSK::BinIStream& stream, std::int32_t version) override;
    void SaveState(VSK::BinOStream& stream) override;

    IdStringPair GetValidationStatus() override;
    IdStringPair GetApplyStatus() override;
    IdStringPair GetValuesApplyStatus() override;
    void OnModelChanged(Model* source, const SettingIdSet& changed) override;

private:
    struct State {
        double segmentLength;       // 89
        double rho;                 // 90
        std::int32_t choice = -1;   // 93
        bool applied = false;       // 91
    };

    State m_state;
};

}  // namespace Tavrin::Models

#pragma once

// Kind 6: the saline calibration: the parallel conductance and the bolus records it was found
// from.

#include "document/models/model_base.h"

namespace Tavrin::Models {

class SalineCalib final : public ModelBase<6> {
public:
    explicit SalineCalib(TavrinDocument* owner);

    bool LoadState(VSK::BinIStream& stream, std::int32_t version) override;
    void SaveState(VSK::BinOStream& stream) override;
    bool LoadSetup(VSK::BinIStream& stream, std::int32_t version) override;
    void SaveSetup(VSK::BinOStream& stream) override;

    IdStringPair GetValidationStatus() override;
    IdStringPair GetApplyStatus() override;
    IdStringPair GetValuesApplyStatus() override;
    IdStringPair GetStepBehindStatus() override;
    void OnModelChanged(Model* source, const SettingIdSet& changed) override;

private:
    struct Boluses {
        std::vector<SettingRecord> records;  // 40
        IdSet selected;                      // 41
    };

    double m_parallelConductance;  // 18
    bool m_applied = false;        // 19
    Boluses m_boluses;
};

}  // namespace Tavrin::Models

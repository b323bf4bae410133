#pragma once

// Kind 5: the cuvette calibration: the line from conductance to volume, its unit and the
// cuvette wells' values and measurements.

#include "document/models/model_base.h"

namespace Tavrin::Models {

class CuvetteCalib final : public ModelBase<5> {
public:
    explicit CuvetteCalib(TavrinDocument* owner);

    bool LoadState(VSK::BinIStream& stream, std::int32_t version) override;
    void SaveState(VSK::BinOStream& stream) override;
    bool LoadSetup(VSK::BinIStream& stream, std::int32_t version) override;
    void SaveSetup(VSK::BinOStream& stream) override;

    IdStringPair GetValidationStatus() override;
    IdStringPair GetApplyStatus() override;
    IdStringPair GetValuesApplyStatus() override;
    // With the workflow on, the cuvette line turns the conductance step's siemens into volume:
    // it does not stand without that step applied.
    IdStringPair GetStepBehindStatus() override;
    void OnModelChanged(Model* source, const SettingIdSet& changed) override;

private:
    struct State {
        double slope;                      // 15
        double intercept;                  // 16
        bool applied = false;              // 17
        VSK::PrefixedUnit unit;            // 33
        std::vector<double> wellValues;    // 37
    };

    State m_state;
    DoubleGrid m_measurements;  // 38
};

}  // namespace Tavrin::Models

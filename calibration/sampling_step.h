#pragma once

// Kind 4: whether the sampling step is done. A change of the channels or of a calibration the
// sampling rests on undoes it.

#include "document/models/model_base.h"

namespace Tavrin::Models {

class SamplingStep final : public ModelBase<4> {
public:
    explicit SamplingStep(TavrinDocument* owner);

    bool LoadState(VSK::BinIStream& stream, std::int32_t version) override;
    void SaveState(VSK::BinOStream& stream) override;

    IdStringPair GetApplyStatus() override;
    void OnModelChanged(Model* source, const SettingIdSet& changed) override;

private:
    bool m_done = false;  // 14
};

}  // namespace Tavrin::Models

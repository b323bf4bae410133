#pragma once

// Kind 7: the analysis step's choice. The step never counts as complete.

#include "document/models/model_base.h"

namespace Tavrin::Models {

class AnalysisStep final : public ModelBase<7> {
public:
    explicit AnalysisStep(TavrinDocument* owner);

    bool LoadState(VSK::BinIStream& stream, std::int32_t version) override;
    void SaveState(VSK::BinOStream& stream) override;

    IdStringPair GetApplyStatus() override { return IdStringPair::NotComplete(); }

private:
    std::int32_t m_analysisType = 0;  // 20: 0 baseline, 1 occlusion
};

}  // namespace Tavrin::Models

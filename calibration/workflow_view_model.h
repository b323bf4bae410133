#pragma once

// Kind 9: the Workflow view's state.

#include "document/models/model_base.h"

namespace Tavrin::Models {

class WorkflowView final : public ModelBase<9> {
public:
    explicit WorkflowView(TavrinDocument* owner);

    bool LoadState(VSK::BinIStream& stream, std::int32_t version) override;
    void SaveState(VSK::BinOStream& stream) override;

private:
    std::int32_t m_currentStep = 1;  // 25
    bool m_tileViews = true;         // 26
};

}  // namespace Tavrin::Models

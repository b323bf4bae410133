#pragma once

// Kind 13: the curve-fit model of the relaxation time constant tau.

#include "document/models/model_base.h"

namespace Tavrin::Models {

class TauModel final : public ModelBase<13> {
public:
    explicit TauModel(TavrinDocument* owner);

    // True whatever arrived; a cut record changes nothing.
    bool LoadState(VSK::BinIStream& stream, std::int32_t version) override;
    void SaveState(VSK::BinOStream& stream) override;

private:
    std::int32_t m_tauModel = 0;  // 62: 0 Weiss, 1 Glantz, 2 logistic
};

}  // namespace Tavrin::Models

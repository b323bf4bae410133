#pragma once

// Kind 8: the Loop View's options: the two relation lines and their types, the end-systolic
// points, and the loops selected in it.

#include "document/models/model_base.h"

namespace Tavrin::Models {

class LoopView final : public ModelBase<8> {
public:
    explicit LoopView(TavrinDocument* owner);

    bool LoadState(VSK::BinIStream& stream, std::int32_t version) override;
    void SaveState(VSK::BinOStream& stream) override;
    // The selected ids, written in the set's iteration order.
    bool LoadSetup(VSK::BinIStream& stream, std::int32_t version) override;
    void SaveSetup(VSK::BinOStream& stream) override;

private:
    struct State {
        bool showEspvr = true;       // 21
        bool showEdpvr = true;       // 22
        std::int32_t espvrType = 0;  // 23: linear, quadratic, perpendicular, tangent
        std::int32_t edpvrType = 1;  // 24: linear, exponential
        std::int32_t esPoints = 0;   // 74: per beat, tangent fit
    };

    State m_state;
    IdSet m_selected;  // 61
};

}  // namespace Tavrin::Models

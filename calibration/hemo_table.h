#pragma once

// Kind 12: the Hemodynamics Table's options: the parameters it shows (numbers 1 to 31; 0 is
// always in the set and never stored) and its summary pane.

#include "document/models/model_base.h"

namespace Tavrin::Models {

class HemoTable final : public ModelBase<12> {
public:
    explicit HemoTable(TavrinDocument* owner);

    // One byte per parameter 1 to 31; records before version 20 stop after 29.
    bool LoadState(VSK::BinIStream& stream, std::int32_t version) override;
    void SaveState(VSK::BinOStream& stream) override;

private:
    IdSet m_parameters;         // 55
    bool m_showSummary = true;  // 56
    bool m_option = false;      // 57
};

}  // namespace Tavrin::Models

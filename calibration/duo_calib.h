#pragma once

// The dual-channel calibrations (kinds 17 and 18) hold no values of their own: they keep the
// models of a two-channel set-up alive, observe them and signal their changes through
// setting 94, which rests at 94.

#include <initializer_list>
#include <memory>
#include <vector>

#include "document/models/model_base.h"
#include "host/tavrin_document.h"

namespace Tavrin::Models {

template <std::int32_t N>
class DuoCalib : public ModelBase<N> {
protected:
    // The aggregated models are fetched (made when absent) before the observed ones.
    DuoCalib(TavrinDocument* owner, std::initializer_list<std::int32_t> held,
             std::initializer_list<std::int32_t> observed)
        : ModelBase<N>(owner)
    {
        if (owner != nullptr)
            for (const std::int32_t kind : held) m_held.push_back(owner->GetModel(kind));
        for (const std::int32_t kind : observed) this->ObserveModel(kind);
        this->template RegisterSetting<SettingType::Enum>(94, m_signal);
    }

private:
    std::vector<std::shared_ptr<Model>> m_held;
    std::int32_t m_signal = 94;  // 94
};

}  // namespace Tavrin::Models

#pragma once

// The base of the model of kind N.

#include <cstdint>

#include "document/models/model_base_no_tpl.h"

namespace Tavrin {

template <std::int32_t N>
class ModelBase : public ModelBaseNoTpl {
public:
    static constexpr std::int32_t Kind = N;

    std::int32_t GetModelNumber() const override { return N; }

protected:
    using ModelBaseNoTpl::ModelBaseNoTpl;
};

}  // namespace Tavrin

#pragma once

#include "kymora/calc/calc_api.h"
#include "kymora/calc/expression.h"

#include <memory>
#include <string_view>

namespace kymora::calc {

// Parses the calculation language: numbers (exponents allowed, full stop as decimal point),
// texts in double quotes, ch<n>, ch(n, "base"), vch<n> and named virtual channels, t, pi,
// + - * / with the usual precedence, unary minus, parentheses and calls nested to any depth.
// Names of functions and channels ignore the case of letters. Nesting deeper than 1000
// levels is refused. Throws ExpressionError.
KYMORA_CALC_API std::unique_ptr<Expression> parse_expression(std::wstring_view text);

}  // namespace kymora::calc

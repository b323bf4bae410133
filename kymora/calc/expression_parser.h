#pragma once

#include "kymora/calc/calc_api.h"
#include "kymora/calc/expression.h"

#include <memory>
#include <string_view>

namespace kymora::calc {

// Parses the calculation language: numbers (exponents allowed, full stop as decimal point),
// texts in double quotes, ch<n>, ch(n, "base"), vch<n> and named virtual channels, t, pi,
// + - * / with the usual precedence, unary minus, parentheses and calls nested to any depth.
// Names of functions and channels ignore the case of letters. An expression nests at most
// 1000 levels: every pair of parentheses, operator, sign and call is one, so a chain of more
// than 1000 operators is refused too, at the operator beyond the limit; whatever is accepted
// binds and runs without exhausting the stack. Throws ExpressionError.
KYMORA_CALC_API std::unique_ptr<Expression> parse_expression(std::wstring_view text);

}  // namespace kymora::calc

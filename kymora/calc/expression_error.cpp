/*
 * Keeps the column and wide message of a refused expression, and hands std::runtime_error the same
 * "column N: message" line as UTF-8, so what() and text() report the same problem.
 */
#include "kymora/calc/expression_error.h"

#include "kymora/utf8.h"

namespace kymora::calc {

namespace {

std::string utf8_text(int column, const std::wstring& message)
{
    std::string text = "column " + std::to_string(column) + ": ";
    append_utf8(text, message);
    return text;
}

}  // namespace

ExpressionError::ExpressionError(int column, const std::wstring& message)
    : std::runtime_error(utf8_text(column, message)),
      column_(column),
      message_(message)
{
}

std::wstring ExpressionError::text() const
{
    return L"column " + std::to_wstring(column_) + L": " + message_;
}

}  // namespace kymora::calc

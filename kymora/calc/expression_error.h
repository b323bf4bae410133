#pragma once

#include "kymora/calc/calc_api.h"

#include <stdexcept>
#include <string>

namespace kymora::calc {

// A refused expression: the 1-based column of the problem and a message naming it.
class KYMORA_CALC_API ExpressionError : public std::runtime_error {
public:
    ExpressionError(int column, const std::wstring& message);

    int column() const noexcept { return column_; }
    const std::wstring& message() const noexcept { return message_; }
    // "column N: message"
    std::wstring text() const;

private:
    int column_;
    std::wstring message_;
};

}  // namespace kymora::calc

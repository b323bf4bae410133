#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace ExtLib {

// A square matrix held as rows of doubles.
using Matrix = std::vector<std::vector<double>>;

// Raised for a singular matrix; the text is held here, not in what().
class MtxErr : public std::exception {
public:
    explicit MtxErr(std::wstring text) : text_(std::move(text)) {}
    const std::wstring& Text() const { return text_; }

private:
    std::wstring text_;
};

void ResizeMatrix(Matrix& matrix, std::size_t rows, std::size_t columns);

// Replaces the matrix by its inverse; throws MtxErr ("Singular") when a row is entirely zero,
// before any entry changes.
void InvertMatrix(Matrix& matrix);

// Crout's LU decomposition with implicit partial pivoting, in place; returns the parity of
// the row interchanges (+1 or -1).
int LuDecompose(Matrix& matrix, std::vector<std::int32_t>& permutation);

// Solves A·x = b for the factors of LuDecompose, overwriting b with x.
void LuBackSubstitute(const Matrix& lu, const std::vector<std::int32_t>& permutation,
                      std::vector<double>& b);

}  // namespace ExtLib

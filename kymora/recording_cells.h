#pragma once

// The cells of a recording's lines: splitting at the delimiter and reading numbers.

#include <cstddef>
#include <string_view>

namespace kymora {

// Tab when the line holds one, else semicolon when it holds one, else comma.
char detect_delimiter(std::string_view header) noexcept;

struct Cell {
    std::string_view text;  // trimmed
    std::size_t offset;     // of the text in its line
};

// The cells of a line one at a time, nothing kept: a line of millions of cells costs no memory.
class CellWalk {
public:
    CellWalk(std::string_view line, char delimiter) noexcept : line_(line), delimiter_(delimiter) {}
    // The next cell into `cell`; false once the last was given.
    bool next(Cell& cell) noexcept;

private:
    std::string_view line_;
    char delimiter_;
    std::size_t start_ = 0;
    bool done_ = false;
};

enum class CellResult { value, missing, not_a_number, too_large };

// Parses the number of the cell at `p` (up to the delimiter or `end`) and leaves `p` after the
// cell's blanks. A decimal comma is read as a point unless the delimiter is a comma. Empty and
// NaN cells are `missing`; a number too small for Number reads as zero with its sign.
template <typename Number>
CellResult parse_number(const char*& p, const char* end, char delimiter, Number& value) noexcept;

// The trimmed text of the cell at `p`.
std::string_view cell_text_at(const char* p, const char* end, char delimiter) noexcept;

// A line whose every cell is a number, NaN, infinity or empty, with at least one not empty:
// split at the delimiter the line would have as a header.
bool is_row_of_numbers(std::string_view line);

}  // namespace kymora

/*
 * Turns a line of a recording into cells, and a cell into a number, without copying the line.
 * CellWalk gives each cell's trimmed text with its offset, for headings and units. parse_number
 * moves a cursor along a row instead and leaves it on the delimiter or at the line's end, so a
 * caller steps over one character to reach the next cell; after not_a_number the cursor may stand
 * inside the cell.
 */
#include "kymora/recording_cells.h"

#include "kymora/column_heading.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace kymora {

namespace {

bool is_blank(char c) noexcept
{
    return c == ' ' || c == '\t';
}

// Whether a number that a float or double cannot hold is too small rather than too large.
bool too_small(const char* first, const char* last) noexcept
{
    // A number beyond a float may still fit a double, whose size then settles it: 1e-50 is below
    // 1, 1e50 is not.
    double wide = 0.0;
    if (std::from_chars(first, last, wide).ec == std::errc{})
        return std::abs(wide) < 1.0;
    // Beyond a double as well, the exponent's sign decides: 1e-400 is small, 1e400 is large.
    const std::string_view text(first, static_cast<std::size_t>(last - first));
    return text.find("e-") != std::string_view::npos || text.find("E-") != std::string_view::npos;
}

// from_chars leaves value as it was when the number is out of range, so the zero has to be stored
// here: -1e-60 read as a float gives -0.
template <typename Number>
CellResult finish(const char* first, const char* after, std::errc error, Number& value) noexcept
{
    if (error == std::errc::result_out_of_range) {
        if (!too_small(first, after))
            return CellResult::too_large;
        // The nearest value is zero, with the text's sign.
        value = *first == '-' ? -Number{0} : Number{0};
        return CellResult::value;
    }
    // from_chars reads nan and inf too. NaN becomes missing, while infinity passes as a value for
    // the caller to judge.
    return std::isnan(value) ? CellResult::missing : CellResult::value;
}

// "5,88" as 5.88: one comma and no point, in a copy of the cell.
template <typename Number>
CellResult parse_decimal_comma(const char* first, const char* cell_end, Number& value) noexcept
{
    const std::string_view text = trim_blanks(std::string_view(first, static_cast<std::size_t>(cell_end - first)));
    // 1,234.5 and 1,234,567 are refused, while 1,234 reads as 1.234.
    if (std::count(text.begin(), text.end(), ',') != 1 || text.find('.') != std::string_view::npos)
        return CellResult::not_a_number;
    char copy[64];
    if (text.size() > sizeof copy)
        return CellResult::not_a_number;
    std::memcpy(copy, text.data(), text.size());
    *std::find(copy, copy + text.size(), ',') = '.';
    // The whole copy must be used up, or 5,88x would pass as 5.88.
    const auto [after, error] = std::from_chars(copy, copy + text.size(), value);
    if (error == std::errc::invalid_argument || after != copy + text.size())
        return CellResult::not_a_number;
    return finish(copy, after, error, value);
}

}  // namespace

char detect_delimiter(std::string_view header) noexcept
{
    // Comma comes last because cells may hold decimal commas: 1,5;2,5 is two cells.
    for (const char candidate : {'\t', ';', ','})
        if (header.find(candidate) != std::string_view::npos)
            return candidate;
    return ',';
}

bool CellWalk::next(Cell& cell) noexcept
{
    if (done_)
        return false;
    const std::size_t end = std::min(line_.find(delimiter_, start_), line_.size());
    const std::string_view raw = line_.substr(start_, end - start_);
    const std::string_view text = trim_blanks(raw);
    const std::size_t lead = text.empty() ? 0 : raw.find_first_not_of(" \t");
    cell = {text, start_ + lead};
    // A trailing delimiter leaves done_ false, so "a," gives a second, empty cell; an empty line
    // gives one empty cell.
    done_ = end == line_.size();
    start_ = end + 1;
    return true;
}

template <typename Number>
CellResult parse_number(const char*& p, const char* end, char delimiter, Number& value) noexcept
{
    // A tab is both a blank and a possible delimiter: without the last test an empty cell would
    // run into the next one.
    while (p != end && is_blank(*p) && *p != delimiter)
        ++p;
    if (p == end || *p == delimiter)
        return CellResult::missing;
    const char* first = p;
    // from_chars takes no plus sign. A second sign keeps the plus in place, so +-5 is refused.
    if (*first == '+' && first + 1 != end && first[1] != '-' && first[1] != '+')
        ++first;
    auto [after, error] = std::from_chars(first, end, value);
    p = error == std::errc::invalid_argument ? first : after;
    while (p != end && is_blank(*p) && *p != delimiter)
        ++p;
    // The number must fill its cell: between semicolons, 5,88 stops at the comma and is tried
    // again below.
    if (error != std::errc::invalid_argument && (p == end || *p == delimiter))
        return finish(first, after, error, value);
    if (delimiter == ',')
        return CellResult::not_a_number;
    const char* cell_end = static_cast<const char*>(std::memchr(p, delimiter, static_cast<std::size_t>(end - p)));
    cell_end = cell_end ? cell_end : end;
    const CellResult comma = parse_decimal_comma(first, cell_end, value);
    if (comma != CellResult::not_a_number)
        p = cell_end;
    return comma;
}

// The template's body is visible only here, so another number type needs its own line.
template CellResult parse_number<float>(const char*&, const char*, char, float&) noexcept;
template CellResult parse_number<double>(const char*&, const char*, char, double&) noexcept;

std::string_view cell_text_at(const char* p, const char* end, char delimiter) noexcept
{
    const char* stop = static_cast<const char*>(std::memchr(p, delimiter, static_cast<std::size_t>(end - p)));
    return trim_blanks(std::string_view(p, static_cast<std::size_t>((stop ? stop : end) - p)));
}

bool is_row_of_numbers(std::string_view line)
{
    const char delimiter = detect_delimiter(line);
    const char* p = line.data();
    const char* const end = p + line.size();
    bool any = false;
    while (true) {
        // Taken before the cursor moves: parse_number calls both empty and NaN cells missing, but
        // a NaN counts towards a row of numbers.
        const bool empty = cell_text_at(p, end, delimiter).empty();
        double value = 0.0;
        if (parse_number(p, end, delimiter, value) == CellResult::not_a_number)
            return false;
        any = any || !empty;
        p = static_cast<const char*>(std::memchr(p, delimiter, static_cast<std::size_t>(end - p)));
        if (p == nullptr)
            return any;
        ++p;
    }
}

}  // namespace kymora

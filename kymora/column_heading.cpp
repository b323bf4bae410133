#include "kymora/column_heading.h"

namespace kymora {

namespace {

char opening_of(char closing) noexcept
{
    return closing == ')' ? '(' : closing == ']' ? '[' : '\0';
}

}  // namespace

std::string_view trim_blanks(std::string_view text) noexcept
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

ColumnHeading split_column_heading(std::string_view heading) noexcept
{
    heading = trim_blanks(heading);
    if (heading.empty())
        return {};
    const char closing = heading.back();
    const char opening = opening_of(closing);
    if (opening == '\0')
        return {heading, {}};
    // Match brackets from the end, so that a unit may itself hold a bracketed part.
    int depth = 0;
    for (std::size_t i = heading.size(); i-- > 0;) {
        if (heading[i] == closing) {
            ++depth;
        } else if (heading[i] == opening && --depth == 0) {
            return {trim_blanks(heading.substr(0, i)),
                trim_blanks(heading.substr(i + 1, heading.size() - i - 2))};
        }
    }
    return {heading, {}};
}

std::string_view unit_cell_text(std::string_view cell) noexcept
{
    cell = trim_blanks(cell);
    // A cell that begins with a NUL is no bracketed unit: NUL is also "no opening bracket".
    if (cell.size() >= 2 && opening_of(cell.back()) != '\0' && opening_of(cell.back()) == cell.front())
        return trim_blanks(cell.substr(1, cell.size() - 2));
    return cell;
}

}  // namespace kymora

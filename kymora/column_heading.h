#pragma once

#include <string_view>

namespace kymora {

// A column heading split into its name and its unit: "Pressure (mmHg)", "Volume [uL]".
// Both parts come trimmed; the unit is the last bracketed group when the heading ends with one.
struct ColumnHeading {
    std::string_view title;
    std::string_view unit;
};

ColumnHeading split_column_heading(std::string_view heading) noexcept;
// A unit cell of the optional units row: "mmHg", "(mmHg)" or "[mmHg]".
std::string_view unit_cell_text(std::string_view cell) noexcept;
std::string_view trim_blanks(std::string_view text) noexcept;

}  // namespace kymora

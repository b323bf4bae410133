#pragma once

// The value types of settings and the reference a model's setting map keeps to each of its
// fields: a variant of typed pointers whose index is the type code.

#include <cstdint>
#include <unordered_set>
#include <variant>
#include <vector>

#include "foundation/si_prefix.h"
#include "foundation/wide_string.h"

namespace Tavrin {

// A channel index that names no channel.
inline constexpr std::int32_t NoChannel = static_cast<std::int32_t>(0x80000000);

using IdSet = std::unordered_set<std::int32_t>;

// Two 32-bit words; for positions, the sample offset within the record, then the record.
struct WordPair {
    std::int32_t first = 0;
    std::int32_t second = 0;

    bool operator==(const WordPair&) const = default;
};

// One entry of a record list: a value, four words and a set of ids.
struct SettingRecord {
    double value = 0.0;
    std::int32_t words[4] = {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
    IdSet ids;
};

// A grid of doubles held row by row, rows × columns of them.
struct DoubleGrid {
    std::vector<double> values;
    std::uint32_t rows = 0;
    std::uint32_t columns = 0;

    // The value of the cell; blank outside the grid.
    double GetAt(std::int64_t row, std::int64_t column) const;
    // Stores the value, growing the grid to hold the cell; new cells are blank. False, the
    // grid unchanged, for a negative row or column or a grid too large to hold.
    bool SetAt(std::int64_t row, std::int64_t column, double value);
    // A blank column at `column`: the columns from there move one to the right, and the grid
    // widens to at least column + 1.
    void InsertColumn(std::uint32_t column);
    // Removes the column from every row; nothing for a column outside the grid.
    void RemoveColumn(std::int64_t column);
};

// What a setting id refers to in its model, by type code: 0 enumerator, 1 channel, 2 bool,
// 3 double, 4 unit, 5 string, 6 vector of doubles, 7 record list, 8 key set, 9 word pair,
// 10 id set, 11 grid of doubles.
using SettingRef = std::variant<std::int32_t*, std::int32_t*, bool*, double*, VSK::PrefixedUnit*,
                                VSK::String*, std::vector<double>*, std::vector<SettingRecord>*,
                                IdSet*, WordPair*, IdSet*, DoubleGrid*>;

// Equality of stored values, by type: doubles within the near-equality tolerance, vectors and
// grids element by element exactly, records with their values near-equal, sets as sets, the
// rest exactly.
bool SettingValuesEqual(std::int32_t a, std::int32_t b);
bool SettingValuesEqual(bool a, bool b);
bool SettingValuesEqual(double a, double b);
bool SettingValuesEqual(const VSK::PrefixedUnit& a, const VSK::PrefixedUnit& b);
bool SettingValuesEqual(const VSK::String& a, const VSK::String& b);
bool SettingValuesEqual(const std::vector<double>& a, const std::vector<double>& b);
bool SettingValuesEqual(const std::vector<SettingRecord>& a, const std::vector<SettingRecord>& b);
bool SettingValuesEqual(const IdSet& a, const IdSet& b);
bool SettingValuesEqual(const WordPair& a, const WordPair& b);
bool SettingValuesEqual(const DoubleGrid& a, const DoubleGrid& b);

}  // namespace Tavrin

/*
 * Converts between ticks and columns in exact integer arithmetic and lays the records end to end
 * on whole columns. The ratio is fixed at construction. set_lengths rebuilds the spans and their
 * running sums, which locate and next then search.
 */
#include "kymora/hostobjects/record_columns.h"

#include <algorithm>
#include <stdexcept>

namespace kymora::hostobjects {

namespace {

// Integer division truncates toward zero, so an inexact negative quotient is one too high: -7 / 2
// gives -3 and is lowered to -4.
std::int64_t floor_divide(__int128 a, __int128 b)
{
    __int128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return static_cast<std::int64_t>(q);
}

}  // namespace

RecordColumns::RecordColumns(std::int64_t numerator, std::int64_t denominator)
    : numerator_(numerator), denominator_(denominator)
{
    if (numerator <= 0 || denominator <= 0)
        throw std::invalid_argument("a compression not above 0");
}

std::int64_t RecordColumns::column_floor(std::int64_t ticks) const
{
    return floor_divide(static_cast<__int128>(ticks) * denominator_, numerator_);
}

// Uses ceil(x) = -floor(-x): at 4 / 1, 5 ticks give -floor(-5 / 4) = 2 columns. Widening before
// negating keeps the smallest 64-bit value from overflowing.
std::int64_t RecordColumns::column_ceil(std::int64_t ticks) const
{
    return -floor_divide(-static_cast<__int128>(ticks) * denominator_, numerator_);
}

std::int64_t RecordColumns::tick_ceil(std::int64_t columns) const
{
    return -floor_divide(-static_cast<__int128>(columns) * numerator_, denominator_);
}

void RecordColumns::set_lengths(const std::vector<std::int64_t>& lengths)
{
    spans_.clear();
    starts_.assign(1, 0);
    for (const std::int64_t length : lengths) {
        spans_.push_back(column_ceil(std::max<std::int64_t>(length, 0)));
        starts_.push_back(starts_.back() + spans_.back());
    }
}

RecordColumns::Location RecordColumns::locate(std::int64_t column) const
{
    if (!has_data()) return {};
    if (column < 0) {
        const long first = next(-1);
        return {first, column - start(static_cast<std::size_t>(first)), false};
    }
    if (column >= end()) {
        // end() above 0 means some span is not 0, so the walk back past empty records stops.
        long last = static_cast<long>(spans_.size()) - 1;
        while (spans_[static_cast<std::size_t>(last)] == 0) --last;
        return {last, column - start(static_cast<std::size_t>(last)), false};
    }
    // The last record starting at or before the column holds it: empty records start where
    // the next one does, so the search passes them.
    const auto after = std::upper_bound(starts_.begin(), starts_.end() - 1, column);
    // Spans 3, 0, 2 give starts 0, 3, 3, 5; column 3 finds index 3, hence record 2. Leaving out
    // the final entry keeps the result a record.
    const auto record = static_cast<long>(after - starts_.begin()) - 1;
    return {record, column - start(static_cast<std::size_t>(record)), true};
}

long RecordColumns::next(long record) const
{
    for (auto r = static_cast<std::size_t>(record + 1); r < spans_.size(); ++r)
        if (spans_[r] > 0) return static_cast<long>(r);
    return -1;
}

}  // namespace kymora::hostobjects

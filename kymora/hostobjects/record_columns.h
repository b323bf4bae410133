#pragma once

#include "kymora/hostobjects/hostobjects_api.h"

#include <cstdint>
#include <vector>

namespace kymora::hostobjects {

// Where a document's records lie as columns at a compression num / den (data points per
// column), as kymora/services/vazor_data.h lays them out: end to end, each record from a column
// of its own, tick t of a record at its start + floor(t x den / num).
class KYMORA_HOSTOBJECTS_API RecordColumns {
public:
    // Throws std::invalid_argument unless both are above 0.
    RecordColumns(std::int64_t numerator, std::int64_t denominator);

    // The records' tick counts, in record order.
    void set_lengths(const std::vector<std::int64_t>& lengths);

    std::size_t record_count() const { return spans_.size(); }
    std::int64_t start(std::size_t record) const { return starts_[record]; }
    std::int64_t span(std::size_t record) const { return spans_[record]; }
    // One past the last column of the data; 0 without data.
    std::int64_t end() const { return starts_.back(); }
    bool has_data() const { return end() > 0; }
    // floor(ticks x den / num) and ceil(ticks x den / num), for ticks of any sign.
    std::int64_t column_floor(std::int64_t ticks) const;
    std::int64_t column_ceil(std::int64_t ticks) const;
    // The first tick whose column is at or after `columns`: ceil(columns x num / den).
    std::int64_t tick_ceil(std::int64_t columns) const;

    struct Location {
        long record = -1;  // -1 without data
        std::int64_t offset = 0;
        bool inside = false;
    };
    // The record a column lies in; before the data the first record that holds data, at or
    // after the end the last one (not inside).
    Location locate(std::int64_t column) const;
    // The next record after `record` that holds data; -1 after the last.
    long next(long record) const;

private:
    std::int64_t numerator_;
    std::int64_t denominator_;
    std::vector<std::int64_t> spans_;
    std::vector<std::int64_t> starts_{0};  // record_count() + 1 entries
};

}  // namespace kymora::hostobjects

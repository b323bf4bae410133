#pragma once

// How a grid printout cuts a table into pages: page columns by the columns' paper widths,
// page rows by whole rows.

#include <vector>

namespace TVF_Grid {

// The columns a page column shows: [first, end), the first one's left edge at `offset` from
// the page's left (negative for the rest of a column wider than the page).
struct PageColumnSpan {
    int first = 0;
    int end = 0;
    int offset = 0;
    bool operator==(const PageColumnSpan&) const = default;
};

// A column wider than the page starts a fresh page when less than half the current one is
// used, else it starts where it is; either way it runs on over as many pages as it needs.
std::vector<PageColumnSpan> DistributeColumns(const std::vector<int>& widths, int rowLabelWidth,
                                              int pageWidth);

struct PageRows {
    int firstPage = 1;  // rows on a page of the first page row, under the titles
    int perPage = 1;    // rows on every later page
    int pagesDown = 1;
};

// Whole rows only: a row that does not fit goes to the next page. No rows still make one page
// row, for the titles.
PageRows DistributeRows(int rowCount, int lineHeight, int titleHeight, int pageHeight);

}  // namespace TVF_Grid

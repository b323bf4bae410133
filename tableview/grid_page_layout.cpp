/*
 * Works out the pages of a printout by arithmetic alone. Columns are placed from left to right
 * with a running x on the current page, and rows are counted in whole lines; neither result
 * depends on the other.
 */
#include "tableview/grid_page_layout.h"

#include <algorithm>

namespace TVF_Grid {

std::vector<PageColumnSpan> DistributeColumns(const std::vector<int>& widths, int rowLabelWidth,
                                              int pageWidth)
{
    std::vector<PageColumnSpan> pages{{0, 0, rowLabelWidth}};
    int x = rowLabelWidth;
    const int count = static_cast<int>(widths.size());
    for (int column = 0; column < count; ++column) {
        const int width = widths[static_cast<std::size_t>(column)];
        if (width > pageWidth) {
            if (x < pageWidth / 2) {
                pages.push_back({column, column, 0});
                x = 0;
            }
            const int begin = x;
            pages.back().end = column + 1;
            x += width;
            // With pages 100 wide, a 250 wide column starting at 60 takes x through 310, 210, 110
            // and 10. The added pages get offsets -40, -140 and -240, and the next column
            // continues at 10.
            for (int page = 1; x > pageWidth; ++page) {
                x -= pageWidth;
                pages.push_back({column, column + 1, begin - page * pageWidth});
            }
            continue;
        }
        x += width;
        if (x > pageWidth) {
            pages.push_back({column, column, 0});
            x = width;
        }
        pages.back().end = column + 1;
    }
    return pages;
}

PageRows DistributeRows(int rowCount, int lineHeight, int titleHeight, int pageHeight)
{
    PageRows rows;
    const int line = std::max(lineHeight, 1);
    rows.firstPage = std::max((pageHeight - 2 * titleHeight) / line, 1);
    rows.perPage = std::max(pageHeight / line, 1);
    const int rest = std::max(rowCount - rows.firstPage, 0);
    // Rounds up: 100 rows with 30 on the first page and 33 on later ones leave 70, so 1 + 102 / 33
    // gives 4.
    rows.pagesDown = 1 + (rest + rows.perPage - 1) / rows.perPage;
    return rows;
}

}  // namespace TVF_Grid

#include "app/tests/csv_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace app::testing {

std::vector<std::vector<std::string>> Table(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::vector<std::string>> rows;
    if (in.peek() == 0xEF)
        in.ignore(3);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("#"))
            continue;
        std::vector<std::string> cells;
        std::stringstream split(line);
        for (std::string cell; std::getline(split, cell, ',');)
            cells.push_back(cell);
        if (line.ends_with(","))
            cells.emplace_back();
        rows.push_back(cells);
    }
    return rows;
}

std::size_t Column(const std::vector<std::vector<std::string>>& table, const std::string& heading_start)
{
    const auto& header = table.at(0);
    const auto found = std::find_if(header.begin(), header.end(),
                                    [&](const std::string& h) { return h.starts_with(heading_start); });
    EXPECT_NE(found, header.end()) << heading_start;
    return static_cast<std::size_t>(found - header.begin());
}

}  // namespace app::testing

#pragma once

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace dd::test {

// The rows of the level tool's difficulty table, one a map, without its header.
inline std::vector<std::string> difficultyRows(const std::string& table) {
    std::istringstream lines(table);
    std::vector<std::string> rows;
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) rows.push_back(line);
    return rows;
}

// A row's share of random strokes that win, in percent: the number just before its " %"; nullopt
// for a row without one.
inline std::optional<double> winShare(const std::string& row) {
    const std::size_t percent = row.find(" %");
    if (percent == std::string::npos || percent == 0) return std::nullopt;
    const std::size_t from = row.rfind(' ', percent - 1) + 1;  // 0 when the number starts the row
    char* end = nullptr;
    const double share = std::strtod(row.c_str() + from, &end);
    if (end != row.c_str() + percent) return std::nullopt;
    return share;
}

}  // namespace dd::test

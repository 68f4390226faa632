#pragma once

#include <string>

namespace dd::test {

// 17 June 2021, 08:00 UTC, and the days after it.
inline constexpr long long kJune17At8Utc = 1623916800;
inline constexpr long long kDay = 24 * 60 * 60;

// A time page's answer carrying the web clock's seconds.
inline std::string timePageAnswer(long long seconds) {
    return "<input type=\"hidden\" name=\"stamp\" value=\"" + std::to_string(seconds) + "\">";
}

}  // namespace dd::test

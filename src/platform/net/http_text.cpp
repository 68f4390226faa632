/*
 * Splits header lines into name and value pairs and converts ASCII case and time-outs; the
 * caller's vector is the only state, so lines must arrive in order for folded ones to join the
 * right field.
 */
#include "platform/net/http_text.h"

#include <algorithm>
#include <cmath>

namespace dd {

namespace {

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

long timeoutMillis(double seconds) {
    // Negated so that NaN also gives 1.
    if (!(seconds > 0)) return 1;
    // Rounding up turns 0.0004 s into 1 ms, not 0; the one-day cap fits a 32-bit long.
    return static_cast<long>(std::min(std::ceil(seconds * 1000.0), 24.0 * 3600 * 1000));
}

void addHeaderLine(std::vector<std::pair<std::string, std::string>>& headers, std::string_view line) {
    const std::size_t colon = line.find(':');
    // Tested before the colon, because a folded line may contain one.
    if ((line.starts_with(' ') || line.starts_with('\t')) && !headers.empty()) {
        headers.back().second += ' ';
        headers.back().second += trimmed(line);
    } else if (colon != std::string_view::npos && colon > 0 && !line.starts_with("HTTP/")) {
        headers.emplace_back(std::string(line.substr(0, colon)),
                             std::string(trimmed(line.substr(colon + 1))));
    }
}

}  // namespace dd

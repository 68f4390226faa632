#include "platform/core/parse_number.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace dd {

std::optional<double> parseDecimal(std::string_view text) {
    // strtod also takes leading blanks, a plus sign and hexadecimal; a plain decimal starts with a digit,
    // a minus or a point.
    if (text.empty() || text.find_first_not_of("0123456789-.") == 0) return std::nullopt;
    if (text.find_first_of("xX") != std::string_view::npos) return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE) return std::nullopt;
    return value;
}

}  // namespace dd

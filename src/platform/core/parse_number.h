#pragma once

#include <optional>
#include <string_view>

namespace dd {

// The whole of `text` as a decimal floating-point number in the C locale ("2.5", "-1e3", ".5"); nullopt
// for anything else: blanks, a plus sign, hexadecimal, trailing characters, a value out of range.
// Written over strtod: not every C++ library has floating-point std::from_chars.
std::optional<double> parseDecimal(std::string_view text);

}  // namespace dd

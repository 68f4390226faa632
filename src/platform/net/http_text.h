#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dd {

// The text of HTTP answers, read alike by the desktop's transport and the page's.

char lowerAscii(char c);

// A time-out in whole milliseconds, at least 1: 0 would mean "none", so a non-positive setting fails fast.
long timeoutMillis(double seconds);

// One header line of an answer into its fields: "Name: value" adds a field (value trimmed), an obsolete
// folded line continues the field before it, a status line or anything else adds nothing.
void addHeaderLine(std::vector<std::pair<std::string, std::string>>& headers, std::string_view line);

}  // namespace dd

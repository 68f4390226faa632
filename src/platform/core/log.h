#pragma once

#include <string_view>

// The engine's debug log: plain, warning and error lines on standard error. The player never sees it.
namespace dd::log {

void info(std::string_view line);
void warn(std::string_view line);
void error(std::string_view line);

}  // namespace dd::log

#pragma once

#include <cstddef>
#include <string_view>

// The engine's debug log: plain, warning and error lines on standard error. The player never sees it.
namespace dd::log {

void info(std::string_view line);
void warn(std::string_view line);
void error(std::string_view line);

// Error lines written since the program started: a run that must stay clean checks it at the end.
std::size_t errorCount();

}  // namespace dd::log

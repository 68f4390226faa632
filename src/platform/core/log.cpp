/*
 * Writes prefixed lines to standard error and counts the error ones in an atomic, so concurrent
 * calls lose no count.
 */
#include "platform/core/log.h"

#include <atomic>
#include <cstdio>

namespace dd::log {

namespace {
std::atomic<std::size_t> errors{0};

void write(const char* level, std::string_view line) {
    // The explicit length is needed because a string_view need not be null-terminated.
    std::fprintf(stderr, "%s%.*s\n", level, static_cast<int>(line.size()), line.data());
}
}  // namespace

void info(std::string_view line) {
    write("", line);
}
void warn(std::string_view line) {
    write("warning: ", line);
}
void error(std::string_view line) {
    ++errors;
    write("error: ", line);
}

std::size_t errorCount() {
    return errors.load();
}

}  // namespace dd::log

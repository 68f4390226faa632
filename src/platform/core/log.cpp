#include "platform/core/log.h"

#include <cstdio>

namespace dd::log {

namespace {
void write(const char* level, std::string_view line) {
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
    write("error: ", line);
}

}  // namespace dd::log

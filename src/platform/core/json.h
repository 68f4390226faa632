#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace dd {

// Keeps member order, as the level files and the analytics record expect.
using Json = nlohmann::ordered_json;

// Bounds on every JSON text we read (files, stored records). Our own files nest at most 7 deep and
// stay far below 100 kB; past these bounds a text is hostile or broken, and walking, copying or
// printing it recursively could overflow the stack.
inline constexpr std::size_t kMaxJsonBytes = 4 * 1024 * 1024;
inline constexpr int kMaxJsonDepth = 64;

// Why `text` may not be handed to the parser: empty when it is within the bounds. Reads the text
// once, without recursion; brackets inside strings do not count.
std::string jsonBoundsFault(std::string_view text);

// Parses JSON text we read. Too big, too deep or not JSON gives nullopt and the reason in `fault`.
std::optional<Json> parseJson(std::string_view text, std::string& fault);

// One line of JSON for a log line: text that is not UTF-8 is replaced instead of thrown.
std::string jsonLine(const Json& value);

}  // namespace dd

/*
 * Guards and wraps the JSON library. parseJson() runs the linear bounds scan first, so the parser
 * only sees text within the size and depth limits, and reports failure through the fault string
 * and nullopt.
 */
#include "platform/core/json.h"

namespace dd {

std::string jsonBoundsFault(std::string_view text) {
    if (text.size() > kMaxJsonBytes)
        return "larger than " + std::to_string(kMaxJsonBytes) + " bytes (" + std::to_string(text.size()) +
               ")";
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Depth 64 passes; the 65th open bracket is refused.
            if (++depth > kMaxJsonDepth)
                return "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        } else if ((c == ']' || c == '}') && depth > 0) {
            // An unbalanced close is the parser's to refuse.
            --depth;
        }
    }
    return {};
}

std::optional<Json> parseJson(std::string_view text, std::string& fault) {
    fault = jsonBoundsFault(text);
    if (!fault.empty()) return std::nullopt;
    // With exceptions off, a syntax error comes back as a discarded value.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        fault = "not valid JSON";
        return std::nullopt;
    }
    return doc;
}

std::string jsonLine(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace dd

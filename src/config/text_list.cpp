/*
 * Splits comma-separated text, joins entries back and trims them. The split and trimmed views
 * point into the caller's characters, so that text must outlive them.
 */
#include "config/text_list.h"

namespace dd {

std::vector<std::string_view> splitList(std::string_view text) {
    std::vector<std::string_view> out;
    for (;;) {
        const std::size_t at = text.find(',');
        // With no comma left, at is npos and substr takes the whole rest: "a,b" gives "a", then
        // "b".
        out.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return out;
        text.remove_prefix(at + 1);
    }
}

std::string joinList(const std::vector<std::string>& entries) {
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i) text.append(i ? "," : "").append(entries[i]);
    return text;
}

std::string_view trimEntry(std::string_view entry) {
    const auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!entry.empty() && space(entry.front())) entry.remove_prefix(1);
    while (!entry.empty() && space(entry.back())) entry.remove_suffix(1);
    return entry;
}

}  // namespace dd

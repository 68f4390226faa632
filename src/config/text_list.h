#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dd {

// The saved lists ("Turtorial", "CharacterSkinUnlock") are texts of entries joined by commas.

// Every entry, empty ones included: "" is one empty entry, "a," is "a" and "".
std::vector<std::string_view> splitList(std::string_view text);
std::string joinList(const std::vector<std::string>& entries);
// Without the white space around it.
std::string_view trimEntry(std::string_view entry);

}  // namespace dd

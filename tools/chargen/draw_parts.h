#pragma once

#include <string>
#include <string_view>

#include "outfits.h"

namespace dd::chargen {

// The SVG text of one part ("Head", "Body", "ArmBack", ...) of an outfit; empty for an unknown part.
// Throws MissingColour when the outfit leaves unset a colour the part needs.
std::string drawPart(const Outfit& outfit, std::string_view partName);

}  // namespace dd::chargen

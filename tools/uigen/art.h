#pragma once

// Every sprite the generator writes: its path under the assets folder and its SVG text.

#include <string>
#include <vector>

#include "svg.h"

namespace uigen {

struct Art {
    std::string path;  // e.g. "UI/Icons/Coin.svg"
    Svg svg;
};

void addUiArt(std::vector<Art>& out);
void addBoardArt(std::vector<Art>& out);

}  // namespace uigen

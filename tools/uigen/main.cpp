// dotduel-uigen: draws the interface and board art as SVG from the recipes in this folder.
//   dotduel-uigen OUT_ASSETS_DIR    writes OUT_ASSETS_DIR/UI/**.svg and OUT_ASSETS_DIR/Board/**.svg
// The shipped art in assets/UI and assets/Board comes from this tool; rerun it on assets/ after
// changing a colour or size in style.h.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "art.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]).empty() || std::string(argv[1]).starts_with("-")) {
        std::cerr << "usage: dotduel-uigen OUT_ASSETS_DIR\n";
        return 2;
    }
    const fs::path root = argv[1];
    std::vector<uigen::Art> art;
    uigen::addUiArt(art);
    uigen::addBoardArt(art);

    bool ok = true;
    for (const uigen::Art& a : art) {
        const fs::path file = root / a.path;
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        const std::string text = a.svg.str();
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            std::cerr << "dotduel-uigen: cannot write " << file.string() << "\n";
            ok = false;
            continue;
        }
        std::printf("%-40s %5d x %-5d %7zu bytes\n", a.path.c_str(), a.svg.width(), a.svg.height(),
                    text.size());
    }
    return ok ? 0 : 1;
}

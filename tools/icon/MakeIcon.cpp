// Writes the game's icon as a freedesktop icon theme folder: OUT/hicolor/NxN/apps/NAME.png for the
// usual sizes and OUT/hicolor/scalable/apps/NAME.svg.
//   dusk_make_icon OUT NAME

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/Identity.h"

namespace fs = std::filesystem;

// Exits with 2 for a wrong argument count and 1 at the first file that fails; sizes written before
// that stay on disk.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: dusk_make_icon OUT NAME\n";
        return 2;
    }
    const fs::path out = fs::path(argv[1]) / "hicolor";
    const std::string name = argv[2];
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        std::string folder = std::to_string(size) + "x" + std::to_string(size);
        // The suffix is added to the string, so a name with dots survives: "a.b" gives "a.b.png".
        fs::path file = out / folder / "apps" / (name + ".png");
        fs::create_directories(file.parent_path());
        std::string error;
        if (!engine::WritePng(file, DrawIcon(size), &error)) {
            std::cerr << "dusk_make_icon: " << error << "\n";
            return 1;
        }
    }
    fs::path svg = out / "scalable" / "apps" / (name + ".svg");
    fs::create_directories(svg.parent_path());
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the check below.
    std::ofstream(svg) << IconSvg();
    if (!fs::exists(svg)) {
        std::cerr << "dusk_make_icon: cannot write " << svg.string() << "\n";
        return 1;
    }
    return 0;
}

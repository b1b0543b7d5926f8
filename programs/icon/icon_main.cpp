// plinkvort-icon: draws the game's icon with the game's own routines and writes
// it as DIR/SIZE.png for each size asked for, and as DIR/window_icon.cpp, the
// pixels the window program shows as its icon.
#include <cstdio>
#include <fstream>
#include <string>

#include "programs/icon/icon_art.h"
#include "programs/icon/icon_png.h"
#include "programs/window/window_icon.h"

namespace {

bool write_window_icon(const std::string& path, std::string& error) {
    const std::vector<std::uint8_t> rgba = icon_pixels(WINDOW_ICON_SIZE);
    std::ofstream out(path, std::ios::binary);
    out << "// Made by plinkvort-icon; do not edit.\n#include \"programs/window/window_icon.h\"\n\n"
        << "const std::uint8_t WINDOW_ICON_RGBA[WINDOW_ICON_SIZE * WINDOW_ICON_SIZE * 4] = {";
    for (std::size_t i = 0; i < rgba.size(); ++i) out << (i % 16 == 0 ? "\n    " : " ") << int(rgba[i]) << ",";
    out << "\n};\n";
    out.close();
    if (!out) error = "cannot write '" + path + "'";
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: plinkvort-icon DIR [SIZE...]\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    draw_icon_scene();
    std::string error;
    for (int i = 2; i < argc; ++i) {
        const std::string size_text = argv[i];
        int size = 0;
        try {
            size = std::stoi(size_text);
        } catch (...) {
        }
        if (size < 1 || size > 1024 || std::to_string(size) != size_text) {
            std::fprintf(stderr, "plinkvort-icon: '%s' is not a size from 1 to 1024\n", argv[i]);
            return 2;
        }
        if (!write_rgba_png(dir + "/" + size_text + ".png", icon_pixels(size), size, error)) {
            std::fprintf(stderr, "plinkvort-icon: %s\n", error.c_str());
            return 1;
        }
    }
    if (!write_window_icon(dir + "/window_icon.cpp", error)) {
        std::fprintf(stderr, "plinkvort-icon: %s\n", error.c_str());
        return 1;
    }
}

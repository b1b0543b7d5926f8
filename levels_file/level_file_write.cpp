// Writing a level file: the set's name and author, then each level under a
// comment that counts it, its rows' values right-aligned in columns, so a
// person can read the grid and edit it in place.
#include <cstdio>

#include "levels_file/level_file.h"

std::string write_level_file(const LevelSet& set) {
    std::string out = "# A PlinkVORT level set: 12 rows of 15 colours a level, 0 for an empty cell.\n";
    out += "name: " + set.name + "\nauthor: " + set.author + "\n";
    for (std::size_t level = 0; level < set.titles.size(); ++level) {
        out += "\n# level " + std::to_string(level + 1) + "\nlevel";
        if (!set.titles[level].empty()) out += " " + set.titles[level];
        out += "\n";
        for (int row = 0; row < LEVEL_ROWS; ++row) {
            for (int column = 0; column < LEVEL_COLUMNS; ++column) {
                char value[8];
                const int cell =
                    set.cells[level * LEVEL_CELLS + static_cast<std::size_t>(row * LEVEL_COLUMNS + column)];
                std::snprintf(value, sizeof value, column == 0 ? "%3d" : " %3d", cell);
                out += value;
            }
            out += "\n";
        }
    }
    return out;
}

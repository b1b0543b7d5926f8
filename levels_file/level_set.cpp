// A level set as the program holds it: its checks, the game's own set, and
// the game's level data made of one.
#include <string>

#include "levels_file/level_file.h"
#include "levels_file/level_rules.h"
#include "playfield/level_data.h"

namespace {

// Cells run from 0 to 255, so no cell can be mistaken for it.
constexpr int16 END_MARKER = -1;

// What the parser's trimming and comments would change of a text.
std::string written_text_problem(const std::string& text, const std::string& what, bool may_be_empty) {
    // The shared rules come first; the two below matter only for a set that is to be written out
    // and parsed back unchanged.
    if (std::string problem = text_problem(text, what, may_be_empty); !problem.empty()) return problem;
    if (text.find('#') != std::string::npos) return what + " holds '#', which would begin a comment";
    if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) return what + " begins or ends with a space";
    return "";
}

}  // namespace

bool operator==(const LevelSet& a, const LevelSet& b) {
    return a.name == b.name && a.author == b.author && a.titles == b.titles && a.cells == b.cells;
}

bool operator!=(const LevelSet& a, const LevelSet& b) { return !(a == b); }

// Accepts the same nonzero values as value_problem, so a change to one needs the other:
// level_set_problem decides here but takes its words from there.
bool brick_colour_allowed(int colour) { return colour >= 1 && colour <= 255 && colour != 3 && colour != 198; }

// Returns the first problem found, or an empty string. The cell count is checked against the
// titles before the loop, which keeps every index into cells in range.
std::string level_set_problem(const LevelSet& set) {
    if (std::string problem = written_text_problem(set.name, "the name", false); !problem.empty()) return problem;
    if (std::string problem = written_text_problem(set.author, "the author", false); !problem.empty()) return problem;
    const std::size_t levels = set.titles.size();
    if (levels < 1 || levels > MOST_LEVELS) return "a set holds 1 to 255 levels, not " + std::to_string(levels);
    if (set.cells.size() != levels * LEVEL_CELLS)
        return std::to_string(set.cells.size()) + " cells for " + std::to_string(levels) + " levels of " +
               std::to_string(LEVEL_CELLS);
    for (std::size_t level = 0; level < levels; ++level) {
        const std::string what = "the title of level " + std::to_string(level + 1);
        if (std::string problem = written_text_problem(set.titles[level], what, true); !problem.empty()) return problem;
        bool bricks = false;
        for (std::size_t cell = 0; cell < LEVEL_CELLS; ++cell) {
            const int colour = set.cells[level * LEVEL_CELLS + cell];
            // Cells count from 0 but messages from 1: cell 16 of a level is reported as row 2,
            // column 2.
            if (colour != 0 && !brick_colour_allowed(colour))
                return row_name(static_cast<int>(cell / LEVEL_COLUMNS) + 1, level + 1) + ", column " +
                       std::to_string(cell % LEVEL_COLUMNS + 1) + ": " + value_problem(std::to_string(colour));
            bricks = bricks || colour != 0;
        }
        if (!bricks) return no_brick_problem(level + 1);
    }
    return "";
}

LevelSet built_in_level_set() {
    LevelSet set;
    set.name = "PlinkVORT";
    set.author = "PlinkVORT";
    for (int i = 0; LEVEL_DATA[i] != END_MARKER; ++i) set.cells.push_back(static_cast<std::uint8_t>(LEVEL_DATA[i]));
    // The built-in levels have no titles, but one empty title each is still needed because the
    // number of titles is the number of levels: 2700 cells give 15.
    set.titles.resize(set.cells.size() / LEVEL_CELLS);
    return set;
}

std::vector<int16> level_data_of(const LevelSet& set) {
    // Zeros stay zeros here; load_level turns them into the background colour as it reads.
    std::vector<int16> data(set.cells.begin(), set.cells.end());
    data.push_back(END_MARKER);
    return data;
}

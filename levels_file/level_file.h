#pragma once
// Level sets: the levels a game plays, as a text file a person can write in
// an editor (docs/levels.md), read and written here, and turned into the
// game's level data. Plain C++ with no file system and no host, so every
// program, the page and the fuzzer use the same rules; the desktop programs
// read the file itself with level_file_read.h.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "devices/numeric_types.h"

constexpr int LEVEL_ROWS = 12;
constexpr int LEVEL_COLUMNS = 15;
constexpr std::size_t LEVEL_CELLS = 180;
constexpr std::size_t MOST_LEVELS = 255;
// The longest name, author or level title, in bytes of UTF-8.
constexpr std::size_t LONGEST_SET_TEXT = 64;

// A set of levels: its name and author, and for each level a title (which
// may be empty) and its cells, row by row from the top, each row left to
// right: 0 for an empty cell, else the brick's colour.
struct LevelSet {
    std::string name, author;
    std::vector<std::string> titles;  // one per level
    std::vector<std::uint8_t> cells;  // LEVEL_CELLS per level
};

bool operator==(const LevelSet& a, const LevelSet& b);
bool operator!=(const LevelSet& a, const LevelSet& b);

// Where a file is wrong: its line (from 1) and what is wrong there, for a
// message "FILE:LINE: what".
struct LevelFileError {
    int line = 0;
    std::string what;
};

// Reads a level file whole. True with the set, or false with the first
// thing wrong, `set` left empty.
bool parse_level_file(std::string_view text, LevelSet& set, LevelFileError& error);

// The file of a set that level_set_problem accepts: parse_level_file reads it
// back as the same set. One level is a comment, its "level" line and 12 rows
// of 15 values aligned in columns.
std::string write_level_file(const LevelSet& set);

// What keeps a set made elsewhere (the page's editor) from being written and
// read back as itself: "" when nothing, else what, in the words of the
// parser's messages ("level 2 has no brick: a level needs one at least").
std::string level_set_problem(const LevelSet& set);

// Whether a brick may have this colour: 1 to 255 but the wall's 3 and the
// background's 198, which the ball's collision tests would take for a wall
// and for free space.
bool brick_colour_allowed(int colour);

// The fifteen levels the game plays by itself, from its own table, untitled.
LevelSet built_in_level_set();

// The game's level data of a set (use_level_data, playfield/levels.h): its
// cells in order, 0 for an empty cell, then the end marker -1.
std::vector<int16> level_data_of(const LevelSet& set);

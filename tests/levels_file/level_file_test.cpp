/*
 * Checks the level file reader, the writer and the rules for a level set against tables of small
 * texts and altered sets. The helpers build each text from lines of known length, so that a case
 * can name the exact line of its mistake. parse_level_file turns a text into a LevelSet or fills a
 * LevelFileError, and the tests compare the outcome. Sets that were read also go through
 * level_set_problem, then through write_level_file and back, which holds the three to the same
 * rules. Other tests cover the built-in table, the allowed brick colours and the example in the
 * documentation.
 */
#include "levels_file/level_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "playfield/level_data.h"

namespace {

const std::string HEAD = "name: Test\nauthor: Tester\n";
// Fifteen bricks of colour 1, which is allowed, so that a case's one change is the only thing
// there is to refuse.
const std::string ROW = "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n";
// Well formed but without a brick: twelve of these make a level that is refused for that reason
// alone.
const std::string EMPTY_ROW = "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";

// Unlike level(), this writes no 'level' line and takes any count, so a case can stop at 11 rows
// or use another row throughout.
std::string rows(int count, const std::string& row = ROW) {
    std::string out;
    for (int i = 0; i < count; ++i) out += row;
    return out;
}

// A level whose rows are all `row` but row `at` (from 1), which is `changed`.
std::string level(const std::string& line = "level\n", int at = 0, const std::string& changed = "") {
    // `line` brings its own line end, since nothing is put between it and row 1.
    std::string out = line;
    // With `at` 0 no r matches and all twelve rows are ROW. `changed` needs its own line end too,
    // or the next row would run into it.
    for (int r = 1; r <= 12; ++r) out += r == at ? changed : ROW;
    return out;
}

std::string levels(int count) {
    std::string out = HEAD;
    for (int i = 0; i < count; ++i) out += level();
    return out;
}

// Reads in binary so that line ends arrive unchanged. A file that cannot be opened gives an empty
// string, not an error, so the caller has to check for that.
std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct BadFile {
    const char* what;
    std::string text;
    // Counted from 1. A wrong row is blamed on its own line, a level with too few rows or no brick
    // on its 'level' line, and a text that ends before its first level on its last line.
    int line;
    // Compared whole, so a message reworded in the parser has to be reworded here as well.
    std::string message;
};

// The answer to anything but a name at the start: an empty text, the author, a capital keyword or
// a row.
const std::string EXPECT_NAME = "expected the set's name first: 'name: NAME'";
const std::string EXPECT_AUTHOR = "expected the author next: 'author: NAME'";
// The tail of the messages about a value that is out of range or not a number. 3 and 198 lie
// inside this range but are refused with messages of their own.
const std::string RANGE = "a value is 0 for an empty cell or a colour from 1 to 255";

TEST(LevelFileTest, EveryBadFileIsRefusedAtItsLineSayingWhatIsWrong) {
    // Limits are tried from just outside: 65 bytes for 64, 14 and 16 values for 15, 11 and 13 rows
    // for 12, 256 levels for 255. Leading zeros do not hide a value, as 003 is refused as 3, and a
    // number of 16 digits is cut after 12 in the message.
    const BadFile cases[] = {
        {"an empty file", "", 1, EXPECT_NAME},
        {"comments and blank lines only", "# nothing\n\n", 2, EXPECT_NAME},
        {"the author first", "author: A\nname: B\n", 1, EXPECT_NAME},
        {"a capital keyword", "Name: A\n", 1, EXPECT_NAME},
        {"a row before the name", ROW, 1, EXPECT_NAME},
        {"an empty name", "name:   \n", 1, "the name is empty"},
        {"a name of 65 bytes", "name: " + std::string(65, 'n') + "\n", 1, "the name is 65 bytes long, more than 64"},
        {"a name in Latin-1", "name: Ch\xe2teau\n", 1, "the name is not UTF-8 text"},
        {"a name of an overlong UTF-8 slash", "name: a\xc0\xaf\n", 1, "the name is not UTF-8 text"},
        {"a name of a UTF-8 surrogate", "name: \xed\xa0\x80\n", 1, "the name is not UTF-8 text"},
        {"a name cut off inside a character", "name: caf\xc3\n", 1, "the name is not UTF-8 text"},
        {"a name with a control byte", "name: a\x1b[2Jb\n", 1, "the name holds a control character"},
        {"a name with a tab inside", "name: a\tb\n", 1, "the name holds a control character"},
        {"a name with a C1 control", "name: a\xc2\x85 b\n", 1, "the name holds a control character"},
        {"a second name", "name: A\nname: B\n", 2, "a second 'name:' line: the name comes once, first"},
        {"no author", "name: A\nlevel\n", 2, EXPECT_AUTHOR},
        {"the end after the name", "name: A\n", 1, EXPECT_AUTHOR},
        {"an empty author", "name: A\nauthor:\n", 2, "the author is empty"},
        {"a second author", HEAD + "author: B\n", 3, "a second 'author:' line: the author comes once, after the name"},
        {"a name after the author", HEAD + "name: B\n", 3, "a second 'name:' line: the name comes once, first"},
        {"no level", HEAD + "\n# none\n", 4, "no level: a set holds 1 to 255, each begun by a 'level' line"},
        {"a row before any level", HEAD + ROW, 3, "expected a 'level' line to begin the first level"},
        {"'level' run into a word", HEAD + "levels\n", 3, "expected a 'level' line to begin the first level"},
        {"a row of 14 values", HEAD + level("level\n", 1, "1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"), 4,
         "row 1 of level 1 has 14 values, not 15"},
        {"a row of 16 values", HEAD + level("level\n", 12, "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"), 15,
         "row 12 of level 1 has 16 values, not 15"},
        {"a row of one value", HEAD + level("level\n", 2, "1\n"), 5, "row 2 of level 1 has 1 value, not 15"},
        {"values run together with commas", HEAD + level("level\n", 2, "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n"), 5,
         "row 2 of level 1 has 1 value, not 15"},
        {"the wall's colour", HEAD + level("level\n", 5, "1 1 1 3 1 1 1 1 1 1 1 1 1 1 1\n"), 8,
         "row 5 of level 1, column 4: 3 is the wall's colour: the ball would take the brick for a wall"},
        {"the background's colour", HEAD + level("level\n", 6, "1 1 1 1 1 1 1 1 1 1 1 1 1 1 198\n"), 9,
         "row 6 of level 1, column 15: 198 is the background's colour: the ball would fly through the brick"},
        {"the wall's colour with leading zeros", HEAD + level("level\n", 1, "003 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"), 4,
         "row 1 of level 1, column 1: 3 is the wall's colour: the ball would take the brick for a wall"},
        {"a colour past 255", HEAD + level("level\n", 1, "1 256 1 1 1 1 1 1 1 1 1 1 1 1 1\n"), 4,
         "row 1 of level 1, column 2: 256 is no colour; " + RANGE},
        {"the end marker of the game's table", HEAD + level("level\n", 1, "-1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"), 4,
         "row 1 of level 1, column 1: -1 is no colour; " + RANGE},
        {"a number of 16 digits", HEAD + level("level\n", 1, "1 1 1234567890123456 1 1 1 1 1 1 1 1 1 1 1 1\n"), 4,
         "row 1 of level 1, column 3: 123456789012... is no colour; " + RANGE},
        {"a word among the values", HEAD + level("level\n", 3, "1 1 1 1 1 1 1 red 1 1 1 1 1 1 1\n"), 6,
         "row 3 of level 1, column 8: not a number; " + RANGE},
        {"a fraction", HEAD + level("level\n", 3, "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1.5\n"), 6,
         "row 3 of level 1, column 15: not a number; " + RANGE},
        {"a plus sign", HEAD + level("level\n", 3, "+1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n"), 6,
         "row 3 of level 1, column 1: not a number; " + RANGE},
        {"a word for a row", HEAD + level("level\n", 2, "bricks\n"), 5,
         "expected row 2 of level 1: 15 values, 0 for an empty cell"},
        {"11 rows, then the end", HEAD + "level\n" + rows(11), 3, "level 1 has 11 rows, not 12"},
        {"no rows, then the end", HEAD + level() + "level Empty\n", 16, "level 2 has 0 rows, not 12"},
        {"4 rows, then the next level", HEAD + "level\n" + rows(4) + level(), 3, "level 1 has 4 rows, not 12"},
        {"13 rows", HEAD + level() + ROW, 16, "level 1 has more than 12 rows"},
        {"a word after a level", HEAD + level() + "\nthe end\n", 17, "expected a 'level' line or the end of the file"},
        {"a level of no brick", HEAD + "level\n" + rows(12, EMPTY_ROW), 3,
         "level 1 has no brick: a level needs one at least"},
        {"a second level of no brick", HEAD + level() + "level Nothing\n" + rows(12, EMPTY_ROW) + level(), 16,
         "level 2 has no brick: a level needs one at least"},
        {"a title of 65 bytes", HEAD + level() + level("level " + std::string(65, 't') + "\n"), 16,
         "the title of level 2 is 65 bytes long, more than 64"},
        {"a title with a control byte", HEAD + level("level A\x7f\n"), 3,
         "the title of level 1 holds a control character"},
        {"a title not in UTF-8", HEAD + level("level \xff\n"), 3, "the title of level 1 is not UTF-8 text"},
        {"256 levels", levels(256), 2 + 255 * 13 + 1, "a 256th level: a set holds 255 at most"},
    };
    // The checks are EXPECTs, so a failing case is reported with its `what` and the later cases
    // still run.
    for (const BadFile& c : cases) {
        LevelSet set;
        // Filled beforehand so that the last check can tell a set that was cleared from one that
        // was never touched.
        set.name = "left over";
        LevelFileError error;
        EXPECT_FALSE(parse_level_file(c.text, set, error)) << c.what;
        EXPECT_EQ(error.line, c.line) << c.what;
        EXPECT_EQ(error.what, c.message) << c.what;
        EXPECT_EQ(set, LevelSet{}) << c.what << ": nothing of it is kept";
    }
}

struct GoodFile {
    const char* what;
    std::string text;
    std::string name, author;
    // One entry for each level, empty where the 'level' line has no title, so its size is also the
    // number of levels expected.
    std::vector<std::string> titles;
};

TEST(LevelFileTest, WhatAPersonWritesInAnEditorIsRead) {
    // Comments, blank lines, tabs, carriage returns and a byte order mark are no part of the set,
    // so the expected names come without them. Limits are tried from just inside here: 64 bytes
    // and 255 levels.
    const GoodFile cases[] = {
        {"the plainest file", levels(1), "Test", "Tester", {""}},
        {"comments and blank lines everywhere",
         "# my set\n\n  name: Castles   # the name\n#\nauthor:\tA. Player\n\n" + level("level Gate  # the first\n") +
             "\n\n# a second\n" + level("  level   \n"),
         "Castles",
         "A. Player",
         {"Gate", ""}},
        {"Windows line ends",
         "name: W\r\nauthor: X\r\nlevel One\r\n" + rows(12, "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\n"),
         "W",
         "X",
         {"One"}},
        {"a byte order mark first", "\xef\xbb\xbfname: B\nauthor: C\n" + level(), "B", "C", {""}},
        {"no line end at the end",
         HEAD + "level\n" + rows(11) + "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1",
         "Test",
         "Tester",
         {""}},
        {"tabs and runs of spaces between values",
         HEAD + level("level\n", 1, "\t1\t 2  4   5 6 7 8 9 10 11 12 13 14 15  255 \n"),
         "Test",
         "Tester",
         {""}},
        {"UTF-8 names of 64 bytes",
         "name: Ch\xc3\xa2teaux\nauthor: " + std::string(64, 'a') + "\n" + level(),
         "Ch\xc3\xa2teaux",
         std::string(64, 'a'),
         {""}},
        {"a title with a colon and digits", HEAD + level("level 2: the hall\n"), "Test", "Tester", {"2: the hall"}},
        {"255 levels", levels(255), "Test", "Tester", std::vector<std::string>(255)},
    };
    for (const GoodFile& c : cases) {
        LevelSet set;
        LevelFileError error;
        // An ASSERT, because the checks below would say nothing useful about a set that was
        // refused.
        ASSERT_TRUE(parse_level_file(c.text, set, error)) << c.what << ": line " << error.line << ": " << error.what;
        EXPECT_EQ(set.name, c.name) << c.what;
        EXPECT_EQ(set.author, c.author) << c.what;
        EXPECT_EQ(set.titles, c.titles) << c.what;
        EXPECT_EQ(set.cells.size(), c.titles.size() * LEVEL_CELLS) << c.what;
        EXPECT_EQ(level_set_problem(set), "") << c.what;
        LevelSet again;
        // The written text need not equal c.text, since comments and spacing are lost; only the
        // sets have to be equal.
        ASSERT_TRUE(parse_level_file(write_level_file(set), again, error)) << c.what << ": " << error.what;
        EXPECT_EQ(again, set) << c.what << ": written and read back";
    }
}

TEST(LevelFileTest, ValuesLandInTheirCellsRowByRow) {
    LevelSet set;
    LevelFileError error;
    // Changes the first fifteen and the last fifteen of 360 cells, so that a shift, or rows taken
    // for columns, would show. 007 has to be read as 7.
    const std::string text = HEAD + level("level\n", 1, "1 2 4 5 6 7 8 9 10 11 12 13 14 15 255\n") +
                             level("level\n", 12, "0 0 0 0 0 0 0 0 0 0 0 0 0 0 007\n");
    ASSERT_TRUE(parse_level_file(text, set, error)) << error.what;
    const std::uint8_t first_row[] = {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 255};
    for (int c = 0; c < 15; ++c) EXPECT_EQ(set.cells[c], first_row[c]) << "column " << c + 1;
    // Still the 1 of ROW, which shows that row 1 ended after fifteen values.
    EXPECT_EQ(set.cells[15], 1) << "row 2 of level 1";
    // A cell's index is 180 * (level - 1) + 15 * (row - 1) + (column - 1): here 180 + 165 + 13 =
    // 358. The next line's 359 is the last cell of the set.
    EXPECT_EQ(set.cells[180 + 11 * 15 + 13], 0) << "row 12 of level 2, column 14";
    EXPECT_EQ(set.cells[180 + 11 * 15 + 14], 7) << "row 12 of level 2, column 15";
}

TEST(LevelFileTest, TheBuiltInSetIsTheGamesTableAndWritesBackAsItself) {
    const LevelSet set = built_in_level_set();
    EXPECT_EQ(set.titles.size(), 15u);
    EXPECT_EQ(level_set_problem(set), "");
    const std::vector<int16> data = level_data_of(set);
    // Has to hold before the next line: std::equal takes as many values from LEVEL_DATA as data
    // has, and would read past the table's end if data were longer.
    ASSERT_EQ(data.size(), static_cast<std::size_t>(LEVEL_DATA_LENGTH));
    EXPECT_TRUE(std::equal(data.begin(), data.end(), LEVEL_DATA));
    LevelSet again;
    LevelFileError error;
    // Kept for two checks: the set read back has to be written as the same text, byte for byte,
    // and values are padded to three places, so that 0 and 255 take the same width.
    const std::string text = write_level_file(set);
    ASSERT_TRUE(parse_level_file(text, again, error)) << error.line << ": " << error.what;
    EXPECT_EQ(again, set);
    EXPECT_EQ(write_level_file(again), text);
    // Level 1's third row, the first of bricks, as it is written: aligned in columns.
    EXPECT_NE(
        text.find("\n# level 1\nlevel\n" + rows(2, "  0   0   0   0   0   0   0   0   0   0   0   0   0   0   0\n") +
                  "  1   1   1   1   1   1   1   1   1   1   1   1   1   1   1\n"),
        std::string::npos)
        << text.substr(0, 400);
}

TEST(LevelFileTest, ASetMadeElsewhereIsCheckedBeforeItIsWritten) {
    // Two levels of colour 1 throughout, 360 cells in all. The lambda is called on the spot so
    // that the set can be const.
    const LevelSet good = [] {
        LevelSet set;
        LevelFileError error;
        parse_level_file(levels(2), set, error);
        return set;
    }();
    struct Case {
        const char* what;
        // A plain function pointer, which a lambda converts to only if it captures nothing, so a
        // change works on its argument alone.
        void (*change)(LevelSet&);
        std::string problem;
    };
    // A set built in memory can hold what a text cannot carry, such as a '#' in a name, which
    // would be read back as a comment. Cell 180 + 16 is row 2, column 2 of level 2, since 16 is
    // one row of 15 and one more; cell 179 is the last of level 1.
    const Case cases[] = {
        {"as read", [](LevelSet&) {}, ""},
        {"a '#' in the name", [](LevelSet& s) { s.name = "No #1"; }, "the name holds '#', which would begin a comment"},
        {"a space before the author", [](LevelSet& s) { s.author = " A"; }, "the author begins or ends with a space"},
        {"a space after a title", [](LevelSet& s) { s.titles[1] = "B "; },
         "the title of level 2 begins or ends with a space"},
        {"a newline in a title", [](LevelSet& s) { s.titles[0] = "a\nb"; },
         "the title of level 1 holds a control character"},
        {"an empty name", [](LevelSet& s) { s.name.clear(); }, "the name is empty"},
        {"no level",
         [](LevelSet& s) {
             // Both are emptied, so that 0 cells still fit 0 levels and the number of levels is
             // the only thing wrong.
             s.titles.clear();
             s.cells.clear();
         },
         "a set holds 1 to 255 levels, not 0"},
        {"256 levels",
         [](LevelSet& s) {
             // The cells grow with the titles, to 256 * 180 = 46,080, and the added ones are
             // bricks. Otherwise the set would also have too few cells or levels without a brick.
             s.titles.resize(256);
             s.cells.resize(256 * LEVEL_CELLS, 1);
         },
         "a set holds 1 to 255 levels, not 256"},
        {"cells short of the levels", [](LevelSet& s) { s.cells.pop_back(); }, "359 cells for 2 levels of 180"},
        {"the wall's colour", [](LevelSet& s) { s.cells[180 + 16] = 3; },
         "row 2 of level 2, column 2: 3 is the wall's colour: the ball would take the brick for a wall"},
        {"the background's colour", [](LevelSet& s) { s.cells[179] = 198; },
         "row 12 of level 1, column 15: 198 is the background's colour: the ball would fly through the brick"},
        {"a level of no brick", [](LevelSet& s) { std::fill(s.cells.begin() + 180, s.cells.end(), 0); },
         "level 2 has no brick: a level needs one at least"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that no change reaches the next one.
        LevelSet set = good;
        c.change(set);
        EXPECT_EQ(level_set_problem(set), c.problem) << c.what;
    }
}

TEST(LevelFileTest, BrickColoursAreAllButTheWallsAndTheBackgrounds) {
    int allowed = 0;
    // Each true adds 1. Of the 258 values tried, -1, 0 and 256 are no brick colours, and 3 and 198
    // are refused too, which leaves 253.
    for (int colour = -1; colour <= 256; ++colour) allowed += brick_colour_allowed(colour);
    EXPECT_EQ(allowed, 253);
    EXPECT_FALSE(brick_colour_allowed(0));
    EXPECT_FALSE(brick_colour_allowed(3));
    EXPECT_FALSE(brick_colour_allowed(198));
    EXPECT_TRUE(brick_colour_allowed(1));
    EXPECT_TRUE(brick_colour_allowed(255));
}

// The example in docs/levels.md is a level file the game plays.
TEST(LevelFileTest, TheDocumentsExampleIsRead) {
    const std::filesystem::path source = std::filesystem::path(PLINKVORT_TEST_DATA) / "..";
    std::istringstream doc(slurp(source / "docs" / "levels.md"));
    std::string example;
    // Set by the marker line and not cleared again: the example ends by leaving the loop.
    bool in_example = false;
    for (std::string line; std::getline(doc, line);) {
        if (line == "<!-- the example -->") {
            in_example = true;
        } else if (in_example && line.rfind("    ", 0) == 0) {
            // Drops the four spaces that make the line a code block in Markdown, and puts back the
            // line end that getline took.
            example += line.substr(4) + "\n";
        } else if (in_example && !example.empty() && !line.empty()) {
            // The first line of ordinary text after the example. Text between the marker and the
            // example does not get here, because `example` is still empty then.
            break;
        } else if (in_example && line.empty() && !example.empty()) {
            // A blank line inside the example is kept, so that the line number of an error still
            // fits the example; blank lines before it are skipped.
            example += "\n";
        }
    }
    LevelSet set;
    LevelFileError error;
    // Without this, a lost marker or an unreadable document would look like a mistake in the
    // example's first line.
    ASSERT_FALSE(example.empty()) << "docs/levels.md marks no example";
    EXPECT_TRUE(parse_level_file(example, set, error))
        << "docs/levels.md's example:" << error.line << ": " << error.what;
}

}  // namespace

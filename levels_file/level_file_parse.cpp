// Reading a level file: line by line, each line's comment cut off and its
// spaces trimmed, in the order the file must follow: the name, the author,
// then levels of a "level" line and 12 rows each.
#include <string>

#include "levels_file/level_file.h"
#include "levels_file/level_rules.h"

namespace {

bool is_space(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the same characters, not a copy; a line of nothing but spaces and tabs
// comes back empty.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

// Whether the line starts with "name:" or "author:" (`word` ending in a
// colon), or is "level" alone or followed by a space: `rest` is what follows.
bool begins_with(std::string_view line, std::string_view word, std::string_view& rest) {
    // For a line shorter than the word, substr yields just what is there, so the comparison fails
    // without reading past the end.
    if (line.substr(0, word.size()) != word) return false;
    rest = line.substr(word.size());
    // "name:Bob" needs no space after its colon, but "level" must end as a word: "level Two"
    // passes with "Two" as the rest, while "levels" or "level2" does not count as a level line.
    if (word.back() != ':' && !rest.empty() && !is_space(rest.front())) return false;
    rest = trimmed(rest);
    return true;
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

const char* const EXPECT_NAME = "expected the set's name first: 'name: NAME'";
const char* const EXPECT_AUTHOR = "expected the author next: 'author: NAME'";

// The file so far: the set read and where in it the next line goes.
struct Reader {
    // The states follow the file's order; after the first level the reader alternates between rows
    // and level_or_end until the text runs out.
    enum class Expect { name, author, first_level, rows, level_or_end };
    LevelSet& set;
    LevelFileError& error;
    Expect expect = Expect::name;
    int level_line = 0;  // where the level being read began
    int rows = 0;        // of it, read so far
    // Whether the level being read has a cell other than 0 so far; begin_level clears it.
    bool bricks = false;

    // One line, its comment cut off and trimmed; false once it is wrong.
    bool read_line(int number, std::string_view text) {
        // The line must not be empty, since text.front() is read below; parse_level_file skips
        // blank lines. Headings are tested before rows, so a misplaced one gets a message of its
        // own instead of being split into values.
        std::string_view rest;
        if (begins_with(text, "name:", rest)) {
            if (expect != Expect::name) return fail(number, "a second 'name:' line: the name comes once, first");
            return take_text(number, rest, "the name", set.name) && next(Expect::author);
        }
        if (begins_with(text, "author:", rest)) {
            if (expect == Expect::name) return fail(number, EXPECT_NAME);
            if (expect != Expect::author)
                return fail(number, "a second 'author:' line: the author comes once, after the name");
            return take_text(number, rest, "the author", set.author) && next(Expect::first_level);
        }
        if (expect == Expect::name) return fail(number, EXPECT_NAME);
        if (expect == Expect::author) return fail(number, EXPECT_AUTHOR);
        // A "level" line is let through in the middle of a level's rows too; begin_level refuses
        // it there.
        if (begins_with(text, "level", rest)) return begin_level(number, rest);
        if (expect == Expect::first_level) return fail(number, "expected a 'level' line to begin the first level");
        if (expect == Expect::level_or_end) {
            if (is_letter(text.front())) return fail(number, "expected a 'level' line or the end of the file");
            return fail(number, "level " + std::to_string(levels()) + " has more than 12 rows");
        }
        if (is_letter(text.front()))
            return fail(number, "expected " + row_name(rows + 1, levels()) + ": 15 values, 0 for an empty cell");
        return take_row(number, text);
    }

    // At the end of the file, whose last line is `last`.
    bool finish(int last) {
        switch (expect) {
            case Expect::name: return fail(last, EXPECT_NAME);
            case Expect::author: return fail(last, EXPECT_AUTHOR);
            case Expect::first_level: return fail(last, "no level: a set holds 1 to 255, each begun by a 'level' line");
            // The last line is not at fault when rows are short, so the error points to the
            // "level" line that began the unfinished level.
            case Expect::rows: return fail(level_line, rows_problem(levels(), rows));
            case Expect::level_or_end: return true;
        }
        return true;
    }

    // begin_level adds the title before any row is read, so during the rows this is also the
    // number, from 1, of the current level.
    std::size_t levels() const { return set.titles.size(); }

    bool fail(int number, const std::string& what) {
        error.line = number;
        error.what = what;
        return false;
    }

    // Returns true so that it can end a check joined by &&: the state moves on only when the text
    // was accepted.
    bool next(Expect then) {
        expect = then;
        return true;
    }

    bool take_text(int number, std::string_view text, const std::string& what, std::string& into) {
        if (std::string problem = text_problem(text, what, false); !problem.empty()) return fail(number, problem);
        into = text;
        return true;
    }

    bool begin_level(int number, std::string_view title) {
        if (expect == Expect::rows) return fail(level_line, rows_problem(levels(), rows));
        if (levels() == MOST_LEVELS) return fail(number, "a 256th level: a set holds 255 at most");
        const std::string what = "the title of level " + std::to_string(levels() + 1);
        if (std::string problem = text_problem(title, what, true); !problem.empty()) return fail(number, problem);
        set.titles.emplace_back(title);
        // Keeps cells at exactly LEVEL_CELLS per title; take_row finds its place by counting back
        // from the end.
        set.cells.resize(set.cells.size() + LEVEL_CELLS, 0);
        level_line = number;
        rows = 0;
        bricks = false;
        return next(Expect::rows);
    }

    bool take_row(int number, std::string_view text) {
        std::string_view values[LEVEL_COLUMNS];
        int count = 0;
        for (std::size_t at = 0; at < text.size();) {
            while (at < text.size() && is_space(text[at])) ++at;
            std::size_t end = at;
            while (end < text.size() && !is_space(text[end])) ++end;
            if (end == at) break;
            // Values past the fifteenth are counted but not stored: the message can give the true
            // number without writing beyond the array.
            if (count < LEVEL_COLUMNS) values[count] = text.substr(at, end - at);
            ++count;
            at = end;
        }
        const std::string row = row_name(rows + 1, levels());
        if (count != LEVEL_COLUMNS)
            return fail(number, row + " has " + std::to_string(count) + (count == 1 ? " value" : " values") + ", not " +
                                    std::to_string(LEVEL_COLUMNS));
        // The current level is the last 180 cells. For the third row of level 2, size is 360 and
        // rows is 2, so the row starts at 360 - 180 + 30 = 210.
        std::uint8_t* cells = set.cells.data() + set.cells.size() - LEVEL_CELLS + rows * LEVEL_COLUMNS;
        for (int column = 0; column < LEVEL_COLUMNS; ++column) {
            if (std::string problem = value_problem(values[column]); !problem.empty())
                return fail(number, row + ", column " + std::to_string(column + 1) + ": " + problem);
            const std::string_view digits = values[column];
            int value = 0;
            // "12" goes 0, 1, then 1 * 10 + 2 = 12.
            for (char c : digits) value = value * 10 + (c - '0');  // at most 255: value_problem said so
            cells[column] = static_cast<std::uint8_t>(value);
            bricks = bricks || value != 0;
        }
        if (++rows < LEVEL_ROWS) return true;
        // Only a complete level can be judged to have no brick, and no single row is to blame, so
        // the error names the level's first line.
        if (!bricks) return fail(level_line, no_brick_problem(levels()));
        return next(Expect::level_or_end);
    }
};

}  // namespace

bool parse_level_file(std::string_view text, LevelSet& set, LevelFileError& error) {
    set = LevelSet{};
    error = LevelFileError{};
    // A byte order mark, as some editors put first, is no part of the name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    Reader reader{set, error};
    int number = 0;
    bool read = true;
    for (std::size_t at = 0; read && at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        // Steps over the newline; for a last line without one this passes the size, which ends the
        // loop. A newline at the very end therefore adds no extra line to the count.
        at = end + 1;
        ++number;
        // Files with CR LF line ends leave a carriage return here, which is_space does not count
        // as a space.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A '#' starts a comment wherever it stands, so a name or title cannot contain one.
        // Without a '#', find gives npos and substr keeps the whole line.
        line = trimmed(line.substr(0, line.find('#')));
        // Blank and comment lines are skipped in any state, yet were counted above, so error lines
        // match what an editor shows.
        if (!line.empty()) read = reader.read_line(number, line);
    }
    if (read) read = reader.finish(number == 0 ? 1 : number);
    // The reader fills the caller's set as it goes, so levels read before the error must be
    // dropped here.
    if (!read) set = LevelSet{};
    return read;
}

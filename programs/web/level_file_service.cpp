// The level file service: the page reads and writes level files with the
// programs' own parser and writer (levels_file/), so it refuses a file in
// their words and writes one as they do. The page runs these in a module of
// the program of its own that never starts the game (web/level_files.js);
// each hands its answer back through web_level_file_out.
//
// A set crosses between the page and here packed: each text as a 32-bit
// little-endian length and its UTF-8 bytes, the name, the author, the number
// of levels, then each level's title and its LEVEL_CELLS cells.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "devices/web/web_page.h"
#include "levels_file/level_file.h"

namespace {

void put_word(std::vector<std::uint8_t>& out, std::size_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void put_text(std::vector<std::uint8_t>& out, const std::string& text) {
    put_word(out, text.size());
    out.insert(out.end(), text.begin(), text.end());
}

std::vector<std::uint8_t> packed(const LevelSet& set) {
    std::vector<std::uint8_t> out;
    put_text(out, set.name);
    put_text(out, set.author);
    put_word(out, set.titles.size());
    for (std::size_t level = 0; level < set.titles.size(); ++level) {
        put_text(out, set.titles[level]);
        const auto first = set.cells.begin() + static_cast<std::ptrdiff_t>(level * LEVEL_CELLS);
        out.insert(out.end(), first, first + LEVEL_CELLS);
    }
    return out;
}

// The packed set in `bytes`, as far as it goes: false when it is cut short.
struct Unpacker {
    const std::uint8_t* bytes;
    std::size_t size, at = 0;

    bool word(std::size_t& value) {
        if (size - at < 4) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) value |= std::size_t{bytes[at++]} << (8 * i);
        return true;
    }

    bool text(std::string& value) {
        std::size_t length = 0;
        if (!word(length) || size - at < length) return false;
        value.assign(reinterpret_cast<const char*>(bytes + at), length);
        at += length;
        return true;
    }

    bool set(LevelSet& set) {
        std::size_t levels = 0;
        if (!text(set.name) || !text(set.author) || !word(levels) || levels > MOST_LEVELS) return false;
        set.titles.resize(levels);
        for (std::string& title : set.titles) {
            if (!text(title) || size - at < LEVEL_CELLS) return false;
            set.cells.insert(set.cells.end(), bytes + at, bytes + at + LEVEL_CELLS);
            at += LEVEL_CELLS;
        }
        return at == size;
    }
};

void answer(std::string_view text) {
    web_level_file_out(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<int>(text.size()));
}

}  // namespace

// The level file of `size` bytes at `bytes`, read: -1 with the set packed,
// or the line of what is wrong (0: the file as a whole) with its words.
extern "C" EMSCRIPTEN_KEEPALIVE int web_level_file_read(const std::uint8_t* bytes, int size) {
    LevelSet set;
    LevelFileError error;
    if (!parse_level_file(std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)), set,
                          error)) {
        answer(error.what);
        return error.line;
    }
    const std::vector<std::uint8_t> out = packed(set);
    web_level_file_out(out.data(), static_cast<int>(out.size()));
    return -1;
}

// The packed set of `size` bytes at `bytes`, written: -1 with the file, or 0
// with what keeps the set from being one, in the parser's words.
extern "C" EMSCRIPTEN_KEEPALIVE int web_level_file_write(const std::uint8_t* bytes, int size) {
    LevelSet set;
    Unpacker unpacker{bytes, static_cast<std::size_t>(size)};
    if (!unpacker.set(set)) {
        answer("the page handed over a set cut short");
        return 0;
    }
    const std::string problem = level_set_problem(set);
    if (!problem.empty()) {
        answer(problem);
        return 0;
    }
    answer(write_level_file(set));
    return -1;
}

// The level file parser on any bytes, with a model check: a file it reads
// writes back as a file it reads as the same set, and that file writes back
// as itself; a file it refuses names a line of it and what is wrong. And a
// set made of the input's bytes, as an editor might make one, writes and
// reads back as itself whenever level_set_problem passes it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "levels_file/level_file.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void check_writes_back(const LevelSet& set) {
    const std::string text = write_level_file(set);
    LevelSet again;
    LevelFileError error;
    require(parse_level_file(text, again, error));
    require(again == set);
    require(write_level_file(again) == text);
    const std::vector<int16> data = level_data_of(set);
    require(data.size() == set.cells.size() + 1 && data.back() == -1);
}

// A set of the input's bytes: a name, an author and a title of up to 70 of
// them each (so past the limit of 64 too), then cells, as many levels as
// they fill, the last one's rest empty.
LevelSet set_from(std::string_view bytes) {
    LevelSet set;
    auto take = [&](std::size_t most) {
        const std::size_t length = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % (most + 1);
        bytes.remove_prefix(std::min<std::size_t>(bytes.size(), 1));
        const std::string text(bytes.substr(0, length));
        bytes.remove_prefix(std::min(bytes.size(), length));
        return text;
    };
    set.name = take(70);
    set.author = take(70);
    const std::string title = take(70);
    const std::size_t levels = std::max<std::size_t>(1, (bytes.size() + LEVEL_CELLS - 1) / LEVEL_CELLS);
    set.titles.assign(levels, title);
    set.cells.assign(levels * LEVEL_CELLS, 0);
    std::copy(bytes.begin(), bytes.end(), set.cells.begin());
    return set;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LevelSet set;
    LevelFileError error;
    if (parse_level_file(text, set, error)) {
        require(error.line == 0 && error.what.empty());
        require(level_set_problem(set).empty());
        check_writes_back(set);
    } else {
        const long lines = std::count(text.begin(), text.end(), '\n') + 1;
        require(error.line >= 1 && error.line <= lines);
        require(!error.what.empty());
        require(set == LevelSet{});
    }
    const LevelSet made = set_from(text);
    if (level_set_problem(made).empty()) check_writes_back(made);
    return 0;
}

#include "programs/web/web_levels.h"

#include <cstddef>
#include <string>

#include "devices/host_support/small_file.h"
#include "devices/web/web_page.h"
#include "levels_file/level_file.h"
#include "levels_file/level_set_play.h"

namespace {

// Why the page's file of `size` bytes is refused, in words that follow
// "cannot play 'FILE': "; empty when `set` holds it.
std::string read_set(int size, LevelSet& set) {
    // The page hands over no more than a byte past the limit.
    if (static_cast<std::size_t>(size) > SMALL_FILE_LIMIT) return "larger than the limit of 1 MiB";
    std::string text(static_cast<std::size_t>(size), '\0');
    web_levels_copy(reinterpret_cast<std::uint8_t*>(text.data()), size);
    LevelFileError error;
    if (parse_level_file(text, set, error)) return "";
    return (error.line > 0 ? "line " + std::to_string(error.line) + ": " : std::string()) + error.what;
}

}  // namespace

std::vector<std::uint8_t> web_levels_read() {
    const int size = web_levels_size();
    if (size < 0) return {};
    LevelSet set;
    const std::string reason = read_set(size, set);
    web_levels_checked(reason.c_str());
    if (!reason.empty()) web_exit(2);
    play_level_set(set);
    // A set of the built-in levels' cells is recorded as they are, with no
    // set, as the window and the runner record it.
    if (set.cells == built_in_level_set().cells) return {};
    std::vector<std::uint8_t> recorded{static_cast<std::uint8_t>(set.titles.size())};
    recorded.insert(recorded.end(), set.cells.begin(), set.cells.end());
    return recorded;
}

void web_levels_play_recorded(const std::vector<std::uint8_t>& level_set) {
    if (level_set.empty()) return;
    LevelSet set;
    set.titles.resize(level_set[0]);
    set.cells.assign(level_set.begin() + 1, level_set.end());
    play_level_set(set);
}

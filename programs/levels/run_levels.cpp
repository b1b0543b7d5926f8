/*
 * Converts between a playable LevelSet and the bytes a recording header stores, and settles which
 * set a run uses. In the stored form the first byte is the number of levels and the cells follow;
 * an empty vector stands for the built-in levels. set_up_run_levels drives the rest: it loads the
 * file, compares it with the replay if there is one, and hands at most one set to the game.
 */
#include "programs/levels/run_levels.h"

#include "devices/host_support/quoted_text.h"
#include "levels_file/level_file_read.h"
#include "levels_file/level_set_play.h"

static_assert(LEVEL_CELLS == RECORDED_LEVEL_CELLS && MOST_LEVELS == MOST_RECORDED_LEVELS,
              "a recording holds any level set");

std::vector<std::uint8_t> recorded_level_set(const LevelSet& set) {
    if (set.cells == built_in_level_set().cells) return {};
    std::vector<std::uint8_t> recorded = {static_cast<std::uint8_t>(set.cells.size() / LEVEL_CELLS)};
    recorded.insert(recorded.end(), set.cells.begin(), set.cells.end());
    return recorded;
}

// The count byte only sizes the titles, which stay blank; the cells are whatever follows it.
LevelSet recording_levels(const RecordingHeader& header) {
    if (header.level_set.empty()) return built_in_level_set();
    LevelSet set;
    set.cells.assign(header.level_set.begin() + 1, header.level_set.end());
    set.titles.resize(header.level_set[0]);
    return set;
}

std::string recording_levels_problem(const RecordingHeader& header, const LevelSet& given,
                                     const std::string& levels_path) {
    // Comparing the stored forms lets a file with the built-in cells match a header that is empty.
    if (recorded_level_set(given) == header.level_set) return "";
    const std::string other = "those of '" + quoted(levels_path) + "' (it needs no --levels)";
    return header.level_set.empty() ? "it was played on the built-in levels, not " + other
                                    : "it carries the levels it was played on, which are not " + other;
}

bool set_up_run_levels(const std::string& levels_path, const Recording* replay, const std::string& replay_path,
                       RecordingHeader& record_header, std::string& error) {
    LevelSet given;
    if (!levels_path.empty() && !load_level_file(levels_path, given, error)) return false;
    if (replay) {
        if (!levels_path.empty()) {
            if (std::string problem = recording_levels_problem(replay->header, given, levels_path); !problem.empty()) {
                error = "cannot replay '" + quoted(replay_path) + "': " + problem;
                return false;
            }
        }
        // The recording's own set is played, and `given` has served only for the comparison. With
        // an empty header nothing is handed over.
        if (!replay->header.level_set.empty()) play_level_set(recording_levels(replay->header));
        return true;
    }
    if (levels_path.empty()) return true;
    play_level_set(given);
    record_header.level_set = recorded_level_set(given);
    return true;
}

// The levels a run plays and records: a game on a level set recorded by the
// runner carries its set and replays on it with no --levels; a replay with
// the levels of another set is refused; the built-in levels record as they
// always did.
#include "programs/levels/run_levels.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/runner_process.h"

namespace {

namespace fs = std::filesystem;

const std::string SOURCE = PLINKVORT_TEST_DATA;

// Two levels: one brick where the serve's ball goes first, so the game
// clears level 1 at once; then two rows of bricks.
LevelSet two_levels() {
    LevelSet set;
    set.name = "Two";
    set.author = "Tests";
    set.titles = {"In the way", "Two rows"};
    set.cells.assign(2 * LEVEL_CELLS, 0);
    set.cells[11 * 15 + 5] = 12;
    const std::uint8_t colours[] = {2, 4, 197, 199, 255};
    for (std::size_t c = 0; c < 15; ++c) {
        set.cells[LEVEL_CELLS + 10 * 15 + c] = colours[c % 5];
        set.cells[LEVEL_CELLS + 11 * 15 + c] = 100;
    }
    return set;
}

// The built-in levels with level 1's empty first row filled.
LevelSet first_row() {
    LevelSet set = built_in_level_set();
    for (std::size_t c = 0; c < 15; ++c) set.cells[c] = static_cast<std::uint8_t>(40 + c);
    return set;
}

TEST(RunLevels, OnlyASetOtherThanTheBuiltInOneIsRecorded) {
    EXPECT_TRUE(recorded_level_set(built_in_level_set()).empty());
    LevelSet renamed = built_in_level_set();
    renamed.name = "Mine";
    renamed.titles[0] = "First";
    EXPECT_TRUE(recorded_level_set(renamed).empty()) << "the built-in cells, whatever the set is called";
    const LevelSet set = two_levels();
    RecordingHeader header;
    header.level_set = recorded_level_set(set);
    ASSERT_EQ(header.level_set.size(), 1 + 2 * LEVEL_CELLS);
    EXPECT_EQ(header.level_set[0], 2);
    EXPECT_EQ(recording_levels(header).cells, set.cells);
    EXPECT_EQ(recording_levels(header).titles.size(), 2u);
    EXPECT_EQ(recording_levels(RecordingHeader{}).cells, built_in_level_set().cells);
}

class RunLevelsTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("plinkvort-run-levels-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    int run(const std::string& arguments, std::string& out, std::string& err) {
        return run_runner(dir, arguments, out, err);
    }
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    std::string read(const std::string& name) const { return read_whole_file(dir / name); }
    // The last line of a run's standard output.
    static std::string last_line(const std::string& out) {
        const std::size_t end = out.find_last_not_of('\n');
        if (end == std::string::npos) return "";
        const std::size_t start = out.rfind('\n', end);
        return out.substr(start == std::string::npos ? 0 : start + 1,
                          end + 1 - (start == std::string::npos ? 0 : start + 1));
    }
};

// A script's game on a set, recorded, replays without --levels to the same
// trace, last picture and state line, and with --levels of the same set
// under another name too; played on the built-in levels it goes otherwise.
TEST_F(RunLevelsTest, AGameOfASetReplaysOnItsOwnLevels) {
    struct Case {
        const char* what;
        LevelSet set;
        std::string script;
        const char* seen;  // in the script's state lines: what only that set plays
    };
    const Case cases[] = {
        {"level 1 cleared, level 2 played", two_levels(),
         write("clear.script", "at 0.5\ntap enter\nat 2.8\nstate\nat 20\nstate\n"), "\"bricks_left\":30,"},
        {"the short game on a filled first row", first_row(),
         write("short.script", "at 0.5\ntap enter\nat 1\nstate\nat 17\nstate\n"), "\"bricks_left\":135,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string levels = write("set.pvl", write_level_file(c.set));
        LevelSet renamed = c.set;
        renamed.name = "Renamed";
        const std::string same = write("same.pvl", write_level_file(renamed));
        std::string played, replayed, err;
        const int status =
            run("--levels " + levels + " --record r.pvr --trace a.trace --end-shot a.png " + c.script, played, err);
        ASSERT_EQ(status, 0) << err;
        EXPECT_NE(played.find(c.seen), std::string::npos) << played;
        EXPECT_EQ(read("r.pvr")[8], RECORDING_FORMAT_WITH_LEVELS);
        for (const std::string& option : {std::string(), "--levels " + same}) {
            SCOPED_TRACE(option);
            ASSERT_EQ(run("--replay r.pvr " + option + " --trace b.trace --end-shot b.png", replayed, err), status);
            EXPECT_EQ(err, "");
            EXPECT_EQ(read("a.trace"), read("b.trace"));
            EXPECT_EQ(read("a.png"), read("b.png"));
            EXPECT_EQ(last_line(played), last_line(replayed));
        }
        ASSERT_EQ(run("--trace c.trace " + c.script, played, err), 0) << err;
        EXPECT_NE(read("a.trace"), read("c.trace")) << "the built-in levels play otherwise";
    }
}

// --levels with --replay must name the levels the recording plays: another
// set, the built-in levels for a set's recording, a set for the built-in
// levels' recording are refused, naming both files, before anything plays.
TEST_F(RunLevelsTest, AReplayRefusesTheLevelsOfAnotherSet) {
    std::string out, err;
    const std::string set = write("set.pvl", write_level_file(two_levels()));
    const std::string other = write("other.pvl", write_level_file(first_row()));
    ASSERT_EQ(run("--dump-levels", out, err), 0) << err;
    const std::string built_in = write("built_in.pvl", out);
    const std::string script = SOURCE + "/e2e/journeys/exit.script";
    ASSERT_EQ(run("--levels " + set + " --record set.pvr " + script, out, err), 0) << err;
    ASSERT_EQ(run("--record plain.pvr " + script, out, err), 0) << err;
    struct Case {
        std::string recording, levels;
        int status;
        std::string message;  // after "plinkvort-headless: "
    };
    const std::string carries = "it carries the levels it was played on, which are not those of '";
    const Case cases[] = {
        {"set.pvr", other, 2, "cannot replay 'set.pvr': " + carries + other + "' (it needs no --levels)"},
        {"set.pvr", built_in, 2, "cannot replay 'set.pvr': " + carries + built_in + "' (it needs no --levels)"},
        {"plain.pvr", set, 2,
         "cannot replay 'plain.pvr': it was played on the built-in levels, not those of '" + set +
             "' (it needs no --levels)"},
        {"set.pvr", set, 0, ""},
        {"plain.pvr", built_in, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recording + " with " + c.levels);
        fs::remove(dir / "end.png");
        EXPECT_EQ(run("--replay " + c.recording + " --levels " + c.levels + " --end-shot end.png", out, err), c.status);
        EXPECT_EQ(err, c.message.empty() ? "" : "plinkvort-headless: " + c.message + "\n");
        EXPECT_EQ(fs::exists(dir / "end.png"), c.status == 0);
    }
}

// The built-in levels, given or not, record the bytes the programs wrote
// before level sets came: the golden run's recording, made then, which
// replays to the golden run.
TEST_F(RunLevelsTest, TheBuiltInLevelsRecordAsBefore) {
    std::string out, err;
    ASSERT_EQ(run("--dump-levels", out, err), 0) << err;
    const std::string built_in = write("built_in.pvl", out);
    const std::string script = SOURCE + "/e2e/short_game.script";
    const std::string before = read_whole_file(SOURCE + "/e2e/expected/short_game.pvr");
    ASSERT_FALSE(before.empty());
    for (const std::string& levels : {std::string(), "--levels " + built_in}) {
        SCOPED_TRACE(levels);
        ASSERT_EQ(run(levels + " --record r.pvr " + script, out, err), 0) << err;
        EXPECT_EQ(read("r.pvr"), before);
    }
    ASSERT_EQ(run("--replay " + SOURCE + "/e2e/expected/short_game.pvr --trace t --end-shot s.png", out, err), 0)
        << err;
    EXPECT_EQ(read("t"), read_whole_file(SOURCE + "/e2e/expected/short_game.trace"));
    EXPECT_EQ(read("s.png"), read_whole_file(SOURCE + "/e2e/expected/short_game.png"));
}

}  // namespace

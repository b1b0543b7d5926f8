// Journeys on level sets of the tests' own (--levels): the bricks a set
// draws, the wrap after its last level, the demonstration playing it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "levels_file/level_file.h"
#include "state/game_state.h"
#include "tests/support/journey_run.h"

namespace {

namespace fs = std::filesystem;

// Writes the tests' sets as level files for the runner's --levels, into a
// folder of their own that goes with the test.
class LevelSets : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("plinkvort-level-sets-" + std::to_string(getpid()));
    void TearDown() override { fs::remove_all(dir); }
    // The option that plays `set`.
    std::string levels_option(const LevelSet& set, const std::string& name) {
        fs::create_directories(dir);
        std::ofstream(dir / name, std::ios::binary) << write_level_file(set);
        return "--levels '" + (dir / name).string() + "'";
    }
};

// The built-in levels with level 1's first row, empty there, filled with
// bricks of these colours (greys of the bevel among them).
constexpr int FIRST_ROW[15] = {2, 4, 5, 6, 7, 8, 25, 28, 40, 44, 100, 150, 200, 247, 255};

LevelSet first_row_set() {
    LevelSet set = built_in_level_set();
    for (int c = 0; c < 15; ++c) set.cells[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(FIRST_ROW[c]);
    return set;
}

// What a brick of colour k at cell (row 0, column c) shows, pixel by pixel:
// the right edge 27 over everything, the bottom edge 28, the left edge 24,
// the top edge 25, the face k; the gap right of it and the row below it
// background.
void expect_first_row(const Shot& shot) {
    for (int c = 0; c < 15; ++c) {
        const int left = 10 + 20 * c, top = 20;
        for (int y = top; y <= top + 9; ++y)
            for (int x = left; x <= left + 19; ++x) {
                int want = FIRST_ROW[c];
                if (x == left + 19 || y == top + 9)
                    want = BACKGROUND_COLOUR;
                else if (x == left + 18)
                    want = 27;
                else if (y == top + 8)
                    want = 28;
                else if (x == left)
                    want = 24;
                else if (y == top)
                    want = 25;
                ASSERT_EQ(shot.at(x, y), want) << "column " << c << " at " << x << "," << y;
            }
    }
    for (int x = 9; x <= 309; ++x) {
        ASSERT_EQ(shot.at(x, 19), BACKGROUND_COLOUR) << "above the bricks at " << x;
        ASSERT_EQ(shot.at(x, 35), BACKGROUND_COLOUR) << "the built-in level's empty second row at " << x;
    }
    EXPECT_EQ(shot.at(9, 24), BACKGROUND_COLOUR) << "between the wall and the first brick";
    EXPECT_EQ(shot.at(8, 24), WALL_COLOUR);
    EXPECT_EQ(shot.at(11, 41), 1) << "the built-in level's third row, as it was";
}

TEST_F(LevelSets, AChangedFirstRowShowsItsBricksExactlyUnderGetReady) {
    Journey j = run_journey("game_over", levels_option(first_row_set(), "first_row.pvl"), "level_sets_first_row");
    ASSERT_EQ(j.status, 0);
    expect_first_row(read_shot(j, "get_ready.png"));
    EXPECT_EQ(read_shot(j, "get_ready.png").at(124, 149), 15) << "Get Ready! stands on it";
    ASSERT_GE(j.trace.size(), 1u);
    EXPECT_EQ(j.trace[0][8], "135") << "the level's 120 bricks and the row's 15";
}

TEST_F(LevelSets, TheDemonstrationPlaysTheSet) {
    Journey j = run_journey("attract", "--clock-start 86390 " + levels_option(first_row_set(), "first_row.pvl"),
                            "level_sets_attract");
    ASSERT_EQ(j.status, 0);
    ASSERT_EQ(j.states.size(), 4u);
    EXPECT_EQ(number(j.states[1], "bricks_left"), 135) << "the demonstration's first level at 15.2 s";
}

TEST_F(LevelSets, ASetOfOneLevelComesAgainOnceCleared) {
    LevelSet set;
    set.name = "One brick";
    set.author = "Tests";
    set.titles = {"In the way"};
    set.cells.assign(LEVEL_CELLS, 0);
    set.cells[11 * 15 + 5] = 12;  // row 12, column 6: where the ball goes first
    Journey j = run_journey("one_brick", levels_option(set, "one_brick.pvl"));
    ASSERT_EQ(j.status, 0);
    ASSERT_EQ(j.states.size(), 3u);
    EXPECT_EQ(number(j.states[0], "score"), 0);
    EXPECT_EQ(number(j.states[0], "bricks_left"), 1);
    const Fields& again = j.states[1];
    EXPECT_EQ(number(again, "score"), 5) << "the brick knocked out";
    EXPECT_EQ(number(again, "bricks_left"), 1) << "the level again";
    EXPECT_EQ(number(again, "level_position"), 180) << "read from the set's first cell after its end marker";
    EXPECT_EQ(number(again, "balls"), 3);
    EXPECT_EQ(number(again, "ball_x"), 130) << "served again";
    EXPECT_EQ(number(again, "ball_y"), 155);
    const Shot shot = read_shot(j, "again.png");
    EXPECT_EQ(shot.at(111, 131), 12) << "the brick drawn again";
    EXPECT_EQ(shot.at(110, 130), 24);
    EXPECT_EQ(shot.at(131, 131), BACKGROUND_COLOUR) << "and nothing beside it";
    EXPECT_EQ(shot.at(124, 149), 15) << "under Get Ready!";
    EXPECT_EQ(number(j.states[2], "score"), 10) << "cleared a second time";
    EXPECT_EQ(number(j.states[2], "bricks_left"), 1);
}

// Each level of each set in levels/, played alone by the demonstration, is
// cleared within its two minutes: a level the computer's steering can clear
// is one a player can.
TEST_F(LevelSets, EveryLevelOfTheShippedSetsIsClearedByTheDemonstration) {
    int sets = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(PLINKVORT_TEST_DATA) / ".." / "levels")) {
        if (entry.path().extension() != ".pvl") continue;
        ++sets;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LevelSet set;
        LevelFileError error;
        ASSERT_TRUE(parse_level_file(text, set, error)) << entry.path() << ":" << error.line << ": " << error.what;
        for (std::size_t level = 0; level < set.titles.size(); ++level) {
            LevelSet alone{set.name, set.author, {set.titles[level]}, {}};
            alone.cells.assign(set.cells.begin() + static_cast<long>(level * LEVEL_CELLS),
                               set.cells.begin() + static_cast<long>((level + 1) * LEVEL_CELLS));
            const long bricks = std::count_if(alone.cells.begin(), alone.cells.end(), [](int c) { return c != 0; });
            Journey j = run_journey("demonstration", levels_option(alone, "alone.pvl"));
            ASSERT_EQ(j.status, 0);
            double most = 0;
            for (const Fields& state : j.states) most = std::max(most, number(state, "score"));
            EXPECT_GE(most, 5.0 * static_cast<double>(bricks))
                << entry.path().filename() << " level " << level + 1 << " (" << set.titles[level] << ") keeps "
                << bricks - static_cast<long>(most) / 5 << " of its " << bricks << " bricks";
        }
    }
    EXPECT_GE(sets, 1) << "no level set in levels/";
}

}  // namespace

// A look never changes the game: a played script gives the same trace and the
// same last picture whatever shots and state lines are added to it, at any
// time, tick edges included (just before, on and just after a clock tick,
// where a poll moved by a few counts would see the tick, or a key, at another
// frame).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devices/clock/clock_host.h"
#include "devices/headless/script.h"
#include "tests/support/runner_process.h"

namespace {

// A small generator of its own, the same on every machine.
struct Numbers {
    std::uint64_t state;
    int below(int n) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(n));
    }
};

struct Line {
    std::int64_t counts;  // when, with --clock-start 0: tick edges at multiples of COUNTS_PER_TICK
    std::string words;
};

// A game started at 1 s, then Left and Right held and let go a few hundred
// counts after clock ticks, inside the frames' bursts, for `seconds`.
std::vector<Line> played_script(int seconds) {
    Numbers numbers{2026};
    std::vector<Line> lines{{TIMER_HZ, "tap enter"}};
    std::int64_t tick = 13 * TIMER_HZ / 10 / COUNTS_PER_TICK + 1;
    const std::int64_t last = seconds * TIMER_HZ / COUNTS_PER_TICK;
    const char* held = nullptr;
    while (tick < last) {
        tick += 1 + numbers.below(12);
        const std::int64_t at = tick * COUNTS_PER_TICK + 1 + numbers.below(400);
        if (held) {
            lines.push_back({at, std::string("release ") + held});
            held = nullptr;
        } else {
            held = numbers.below(2) ? "left" : "right";
            lines.push_back({at, std::string("press ") + held});
        }
    }
    return lines;
}

// The script's text with `looks` (times and lines) put in their places.
std::string script_text(const std::vector<Line>& lines, std::vector<Line> looks) {
    std::vector<Line> all = lines;
    all.insert(all.end(), looks.begin(), looks.end());
    std::stable_sort(all.begin(), all.end(), [](const Line& a, const Line& b) { return a.counts < b.counts; });
    std::string text;
    for (const Line& line : all) text += "at " + seconds_text(line.counts) + "\n" + line.words + "\n";
    return text + "wait 1\nend\n";
}

class Observation : public ::testing::Test {
protected:
    std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("plinkvort_observation_" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The trace and the last picture of a run of `text`.
    std::string run(const std::string& text) {
        std::ofstream(dir / "run.script") << text;
        std::string out, err;
        EXPECT_EQ(run_runner(dir, "--clock-start 0 --trace run.trace --end-shot end.png run.script", out, err), 0)
            << err;
        return read_whole_file(dir / "run.trace") + read_whole_file(dir / "end.png");
    }
};

}  // namespace

TEST_F(Observation, ShotsAndStateLinesAnywhereLeaveThePlayAsItWas) {
    const std::vector<Line> lines = played_script(40);
    const std::string unobserved = run(script_text(lines, {}));
    ASSERT_GT(unobserved.size(), 10000u) << "the game played";
    // Around the tick before each of a run of keys: the edge, a few counts and
    // up to a sixth of a millisecond before it (within 16 polls of the edge),
    // and just after; and at times drawn at random.
    std::vector<std::int64_t> times;
    for (std::size_t i = 0; i < lines.size(); i += 7) {
        const std::int64_t edge = lines[i].counts / COUNTS_PER_TICK * COUNTS_PER_TICK;
        for (std::int64_t d : {-191, -170, -120, -60, -12, -1, 0, 1, 12}) times.push_back(edge + d);
    }
    Numbers numbers{7};
    for (int i = 0; i < 40; ++i) times.push_back(TIMER_HZ + numbers.below(39 * TIMER_HZ));
    int differing = 0;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const std::string look = i % 2 ? "state" : "shot look.png";
        if (run(script_text(lines, {{times[i], look}})) != unobserved && ++differing <= 5)
            ADD_FAILURE() << "a '" << look << "' line at " << seconds_text(times[i]) << " s changed the play";
    }
    EXPECT_EQ(differing, 0) << "of " << times.size() << " observed runs";
    // All of them at once, too.
    std::vector<Line> looks;
    for (std::int64_t t : times) looks.push_back({t, "state"});
    EXPECT_EQ(run(script_text(lines, looks)), unobserved) << "every look at once changed the play";
}

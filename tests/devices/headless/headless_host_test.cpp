#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devices/replay/crc32.h"
#include "devices/replay/replay_format.h"
#include "game/behaviour_version.h"
#include "tests/support/recording_events.h"
#include "tests/support/runner_process.h"

namespace {

namespace fs = std::filesystem;

class ReplayRunnerTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("plinkvort-replay-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    int run(const std::string& arguments, std::string& out, std::string& err) {
        return run_runner(dir, arguments, out, err);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const { return read_whole_file(dir / name); }
};

// The lines of standard output.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        result.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return result;
}

const std::string SOURCE = PLINKVORT_TEST_DATA;

// A script's run and the replay of its recording give the same trace, the
// same last picture and, where the script ends on a state line, that line.
TEST_F(ReplayRunnerTest, ReplayGivesTheScriptRunsTraceAndPicture) {
    struct Case {
        const char* name;
        std::string script;  // a file, or the text of one
        std::string options;
        bool ends_on_state = false;  // its last line a state line at its very end
    };
    const Case cases[] = {
        {"short game", SOURCE + "/e2e/short_game.script", ""},
        {"exit", SOURCE + "/e2e/journeys/exit.script", ""},
        {"game over", SOURCE + "/e2e/journeys/game_over.script", ""},
        {"pause", SOURCE + "/e2e/journeys/pause.script", ""},
        {"quit", SOURCE + "/e2e/journeys/quit.script", ""},
        {"rebind", SOURCE + "/e2e/journeys/rebind.script", ""},
        {"speed", SOURCE + "/e2e/journeys/speed.script", ""},
        {"options pulse", SOURCE + "/e2e/journeys/options_pulse.script", ""},
        // A key that comes while a tune holds the game is the next poll's.
        {"keys in every kind of wait", SOURCE + "/e2e/journeys/keys_in_waits.script", "", true},
        {"attract past midnight", SOURCE + "/e2e/journeys/attract.script", "--clock-start 86390"},
        // Held keys repeat: the paddle runs on the repeats of a held key, in
        // the menu too; a press during the lost ball's tune.
        {"held keys",
         "at 0.5\ntap enter\nat 2\npress right\nat 4\nrelease right\npress left\nat 9\n"
         "release left\nat 12.3\ntap left\nat 15\nstate\n",
         "", true},
        {"menu key held", "at 0.5\npress down\nat 2.5\nrelease down\nat 3\nstate\n", "", true},
        {"title idle", "at 40\nstate\n", "--clock-start 3600.01", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = c.script;
        if (script.find('\n') != std::string::npos) {
            write("case.script", script);
            script = path("case.script");
        }
        std::string out1, out2, err;
        const std::string outputs = " --trace a.trace --end-shot a.png ";
        int status = run(c.options + outputs + "--record r.rec " + script, out1, err);
        ASSERT_EQ(err.find("plinkvort-headless"), std::string::npos) << err;
        ASSERT_EQ(run("--replay r.rec --trace b.trace --end-shot b.png", out2, err), status) << err;
        EXPECT_EQ(err, "");
        EXPECT_EQ(read("a.trace"), read("b.trace"));
        EXPECT_FALSE(read("a.png").empty());
        EXPECT_EQ(read("a.png"), read("b.png"));
        // The replay ends on a state line, as the script's own at its end
        // (after the exit line, when the game ended the program).
        std::vector<std::string> script_lines = lines(out1), replay_lines = lines(out2);
        ASSERT_FALSE(replay_lines.empty());
        EXPECT_EQ(replay_lines.back().rfind("{\"t\":", 0), 0u) << out2;
        if (c.ends_on_state) {
            EXPECT_EQ(script_lines.back(), replay_lines.back());
        }
    }
}

// Recorded and replayed, the short game gives the committed golden run.
TEST_F(ReplayRunnerTest, ShortGameReplayGivesTheGoldenRun) {
    std::string out, err;
    ASSERT_EQ(run("--record r.rec " + SOURCE + "/e2e/short_game.script", out, err), 0) << err;
    ASSERT_EQ(run("--replay r.rec --trace t --end-shot s.png", out, err), 0) << err;
    EXPECT_EQ(read("t"), read_whole_file(SOURCE + "/e2e/expected/short_game.trace"));
    EXPECT_EQ(read("s.png"), read_whole_file(SOURCE + "/e2e/expected/short_game.png"));
    // 17 s of play: well under 2 KB a minute.
    EXPECT_LT(read("r.rec").size(), 2048u * 17 / 60);
}

// A recording plays on any program of the same game behaviour, so the
// behaviour version must go up whenever play changes: when the golden run is
// regenerated this fails until GAME_BEHAVIOUR_VERSION (game/behaviour_version.h)
// goes up by one and the golden run's checksum for it is added here.
TEST(BehaviourVersionTest, GoldenRunIsTheBehaviourVersions) {
    const std::uint32_t golden_crc[] = {
        0,           // behaviour 0: none
        0xF25BE093,  // behaviour 1
    };
    ASSERT_LT(GAME_BEHAVIOUR_VERSION, std::size(golden_crc)) << "add the golden run's checksum for the new behaviour";
    std::uint32_t crc = 0;
    for (const char* file : {"short_game.trace", "short_game.png"}) {
        const std::string bytes = read_whole_file(SOURCE + "/e2e/expected/" + file);
        crc = crc32(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), crc);
    }
    EXPECT_EQ(crc, golden_crc[GAME_BEHAVIOUR_VERSION])
        << std::hex << "the golden run changed (its checksum is now 0x" << crc
        << "): if play was meant to change, GAME_BEHAVIOUR_VERSION goes up by one";
}

// The recording, read and written again with a change, for the cases below.
std::string rewritten(const std::string& bytes, bool keep_end, std::uint32_t picture_change, std::uint32_t behaviour) {
    Recording recording;
    std::string reason;
    EXPECT_TRUE(parse_recording(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), recording, reason))
        << reason;
    RecordingWriter writer;
    recording.header.behaviour = behaviour;
    writer.start(recording.header);
    for (const ReplayEvent& event : recording_events(recording)) writer.add(event);
    recording.finish.picture ^= picture_change;
    if (keep_end) writer.finish(recording.finish);
    writer.end_block();
    return std::string(writer.bytes.begin(), writer.bytes.end());
}

// Files that cannot be replayed are refused before anything plays, with one
// line naming the file and the reason, status 2; a recording cut off plays to
// where it ends and says so; one whose replay ends elsewhere says so, status 1.
TEST_F(ReplayRunnerTest, BadRecordingsAreRefusedOrReported) {
    std::string out, err;
    ASSERT_EQ(run("--record good.rec " + SOURCE + "/e2e/journeys/exit.script", out, err), 0) << err;
    const std::string good = read("good.rec");
    std::string damaged = good;
    damaged[40] = static_cast<char>(damaged[40] ^ 4);
    std::string other_format = good;
    other_format[8] = 9;
    struct Case {
        const char* name;
        std::string bytes;  // none: no file at all
        int status;
        std::string message;  // after "plinkvort-headless: ", the file's name for NAME
        bool plays;
    };
    const Case cases[] = {
        {"missing", "", 2, "cannot replay 'NAME': cannot read it: No such file or directory", false},
        {"empty", "-", 2, "cannot replay 'NAME': it is empty, not a PlinkVORT recording", false},
        {"a script", "at 1\ntap enter\n", 2, "cannot replay 'NAME': it is not a PlinkVORT recording", false},
        {"truncated", good.substr(0, good.size() - 3), 2,
         "cannot replay 'NAME': it is truncated (it ends inside the block at byte 27)", false},
        {"damaged", damaged, 2, "cannot replay 'NAME': it is damaged (the block at byte 27 fails its checksum)", false},
        {"other format", other_format, 2,
         "cannot replay 'NAME': it is of recording format 9; this program reads formats 1 and 2", false},
        {"other behaviour", rewritten(good, true, 0, GAME_BEHAVIOUR_VERSION + 1), 2,
         "cannot replay 'NAME': it was recorded by PlinkVORT " PLINKVORT_VERSION
         ", whose game plays differently (game behaviour " +
             std::to_string(GAME_BEHAVIOUR_VERSION + 1) + "; this program's is " +
             std::to_string(GAME_BEHAVIOUR_VERSION) + ")",
         false},
        {"cut off", rewritten(good, false, 0, GAME_BEHAVIOUR_VERSION), 0,
         "'NAME': the recording ends early, cut off without its end: replayed to there", true},
        {"another end picture", rewritten(good, true, 1, GAME_BEHAVIOUR_VERSION), 1,
         "'NAME': the replay ends on another picture than the recording did: the game played it differently", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = path("case.rec");
        fs::remove(name);
        if (!c.bytes.empty()) write("case.rec", c.bytes == "-" ? "" : c.bytes);
        EXPECT_EQ(run("--replay " + name + " --end-shot end.png", out, err), c.status);
        std::string message = c.message;
        message.replace(message.find("NAME"), 4, name);
        EXPECT_EQ(err, "plinkvort-headless: " + message + "\n");
        EXPECT_EQ(out.empty(), !c.plays) << out;
        EXPECT_EQ(fs::exists(dir / "end.png"), c.plays);
        fs::remove(dir / "end.png");
    }
}

TEST_F(ReplayRunnerTest, CommandLineMistakesAreRefused) {
    std::string out, err;
    ASSERT_EQ(run("--record r.rec " + SOURCE + "/e2e/journeys/exit.script", out, err), 0) << err;
    struct Case {
        std::string arguments, message;
    };
    const Case cases[] = {
        {"--replay r.rec s.script", "a replay takes no script"},
        {"--replay r.rec --record x.rec", "--record records a script's run, not a replay"},
        {"--replay r.rec --clock-start 5", "a replay starts at the time of day it was recorded at"},
        {"--replay", "--replay needs a file name"},
        {"--replay r.rec --end-shot r.rec", "'r.rec' is the recording replayed: --end-shot would overwrite it"},
        {"--replay r.rec --trace t --wav t", "'t' is written by both --trace and --wav"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.arguments, out, err), 2) << c.arguments;
        EXPECT_EQ(err.rfind("plinkvort-headless: " + c.message + "\n", 0), 0u) << c.arguments << ": " << err;
    }
    EXPECT_EQ(read("r.rec").substr(1, 4), "PLVR");  // untouched
}

}  // namespace

// The runner as a program: a script and its options in, state lines, shots
// and the exit status out.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the headless runner; returns its exit status, with stdout and stderr.
int run_in(const fs::path& dir, const std::string& arguments, std::string& out, std::string& err) {
    // The same two names are used for each run, so a later run overwrites the output of an earlier
    // one.
    fs::path out_file = dir / "plinkvort-run.out", err_file = dir / "plinkvort-run.err";
    // The shell splits the arguments and handles redirections in them, which the test of standard
    // input relies on.
    std::string command =
        std::string(PLINKVORT_HEADLESS) + " " + arguments + " >" + out_file.string() + " 2>" + err_file.string();
    int status = std::system(command.c_str());
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    out = slurp(out_file);
    err = slurp(err_file);
    // std::system gives a wait status, not an exit status. -1 stands for a shell that did not exit
    // normally, and no expected status equals it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class RunnerTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // The process id keeps test processes that run at the same time apart. Tests in one
        // process share the name, so TearDown has to remove the folder for the next to start
        // empty.
        dir = fs::temp_directory_path() / ("plinkvort-runner-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    int run(const std::string& arguments, std::string& out, std::string& err) {
        return run_in(dir, arguments, out, err);
    }
    std::string write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the runner opens it.
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    static std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(RunnerTest, SameScriptGivesIdenticalOutput) {
    std::string script =
        write("s.txt", "at 0.5\ntap a\nstate\nwait 1\nshot " + (dir / "shot.png").string() + "\nstate\n");
    std::string out1, out2, err;
    ASSERT_EQ(run(script, out1, err), 0) << err;
    // Read before the second run, which writes its shot to the same path.
    std::string png1 = slurp(dir / "shot.png");
    ASSERT_EQ(run(script, out2, err), 0) << err;
    EXPECT_EQ(out1, out2);
    EXPECT_EQ(png1, slurp(dir / "shot.png"));
    EXPECT_EQ(png1.substr(1, 3), "PNG");
    // The script's last set time is 0.5, yet the first state line says 0.7: the tap takes 0.2 s of
    // the script's time.
    EXPECT_NE(out1.find("{\"t\":0.7,\"mode\":\"graphics\""), std::string::npos) << out1;
    EXPECT_NE(out1.find("\"ball_x\":130"), std::string::npos);
}

TEST_F(RunnerTest, ClockStartSetsTheTimeOfDay) {
    std::string script = write("s.txt", "at 1\nstate\n");
    std::string out, err;
    // Half a second before midnight, so the day changes while the script runs to 1 s. 90000 is
    // more than the 86,400 seconds of a day and is refused.
    ASSERT_EQ(run("--clock-start 86399.5 " + script, out, err), 0) << err;
    EXPECT_EQ(run("--clock-start 90000 " + script, out, err), 2);
    EXPECT_NE(err.find("--clock-start"), std::string::npos);
}

TEST_F(RunnerTest, BadLineStopsWithStatusTwoAndLeavesNoFileBehind) {
    std::string script = write("bad.txt", "shot " + (dir / "a.png").string() + "\nat 2\nfrobnicate\n");
    std::string out, err;
    EXPECT_EQ(run("--trace " + (dir / "t.txt").string() + " " + script, out, err), 2);
    // These two are run_in's own files and bad.txt is the test's; with them gone, anything left in
    // the folder came from the runner.
    fs::remove(dir / "plinkvort-run.out");
    fs::remove(dir / "plinkvort-run.err");
    EXPECT_EQ(err, script + ":3: unknown word 'frobnicate' (at wait press release tap shot state end)\n");
    EXPECT_TRUE(out.empty());
    fs::remove(dir / "bad.txt");
    EXPECT_TRUE(fs::is_empty(dir));  // no output, whole or partial
}

TEST_F(RunnerTest, UnreadableScriptAndUnwritableOutputs) {
    std::string out, err;
    EXPECT_EQ(run((dir / "missing.txt").string(), out, err), 2);
    EXPECT_NE(err.find("cannot read script"), std::string::npos);
    std::string script = write("s.txt", "at 1\n");
    EXPECT_EQ(run("--trace /no/such/folder/t.txt " + script, out, err), 2);
    EXPECT_NE(err.find("cannot write '/no/such/folder/t.txt'"), std::string::npos) << err;
    EXPECT_EQ(run("--bogus " + script, out, err), 2);
    EXPECT_EQ(run("", out, err), 2);
}

// The table of a recording's size by the keys pressed in docs/recordings.md
// holds for a minute of a game as the runner records it (each figure rounded
// as the table rounds it): Enter at 2 s, then from 3 s for a minute taps of
// Left and Right in turn (each held 0.05 s), or Left held down throughout.
TEST_F(RunnerTest, RecordingSizesByKeyRateAreTheDocuments) {
    std::ifstream table(std::string(PLINKVORT_TEST_DATA) + "/../docs/recordings.md");
    std::string line;
    // Stops at the table's heading or at the end of the document. In the second case no row
    // follows, and the count at the end fails.
    while (std::getline(table, line) && line != "| keys | a minute of play |") {
    }
    std::getline(table, line);  // |---|---|
    int rows = 0;
    while (std::getline(table, line) && line.rfind("| ", 0) == 0) {
        // Searches from 2 to pass the row's opening bar. In a row that begins '| none | ', the
        // keys start at 2, the bar is found at 6 and the figure starts at 9.
        const std::size_t bar = line.find(" | ", 2);
        ASSERT_NE(bar, std::string::npos) << line;
        const std::string keys = line.substr(2, bar - 2);
        const std::string figure = line.substr(bar + 3, line.find(" KB |") - bar - 3);
        std::string script = "at 2\ntap enter\n";
        if (keys == "one key held down") {
            script += "at 3\npress left\nat 63\nrelease left\n";
        } else {
            // atof reads the leading number and ignores the words after it. A text without a
            // number gives 0, which the next line refuses.
            const double rate = keys == "none" ? 0 : keys == "a tap a second" ? 1 : std::atof(keys.c_str());
            ASSERT_TRUE(keys == "none" || rate > 0) << "a row of no key rate: " << line;
            // Testing the rate first keeps 'none' from dividing by 0. Tap i begins at 3 + i / rate
            // and has to be released before 63: at one a second, i runs from 0 to 59, as the next
            // release would come at 63.05.
            for (int i = 0; rate > 0 && 3 + i / rate + 0.05 < 63; ++i) {
                char tap[96];
                std::snprintf(tap, sizeof tap, "at %.3f\npress %s\nat %.3f\nrelease %s\n", 3 + i / rate,
                              i % 2 ? "right" : "left", 3 + i / rate + 0.05, i % 2 ? "right" : "left");
                script += tap;
            }
        }
        script += "at 63\nend\n";
        std::string out, err;
        ASSERT_EQ(run("--record " + (dir / "r.pvr").string() + " " + write("s.txt", script), out, err), 0) << err;
        // The recording covers 63 s, the wait before the game included, so its size is scaled to
        // 60 s: 2,100 bytes count as 2,000, or 2.0 KB of 1,000 bytes.
        const double bytes_a_minute = static_cast<double>(fs::file_size(dir / "r.pvr")) * 60 / 63;
        char rounded[16];
        std::snprintf(rounded, sizeof rounded, "%.1f", bytes_a_minute / 1000);
        EXPECT_EQ(rounded, figure) << keys << ": " << bytes_a_minute << " bytes a minute";
        ++rows;
    }
    // Keeps the test from passing when the heading is not found and no row was compared.
    EXPECT_GE(rows, 2) << "docs/recordings.md has no table of recording sizes";
}

TEST_F(RunnerTest, ScriptFromStandardInput) {
    std::string out, err;
    std::string script = write("s.txt", "at 0.25\nstate\n");
    // '-' takes the place of the script's name, and the shell feeds the file to standard input.
    ASSERT_EQ(run("- < " + script, out, err), 0) << err;
    EXPECT_EQ(out.rfind("{\"t\":0.25,", 0), 0u) << out;
}

}  // namespace

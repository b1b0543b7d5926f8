// The runner's outputs and failures, case by case, through the real program:
// each case sets up a folder, runs a shell command with $R standing for the
// runner, and checks the status, the message and, with a shell test, what is
// on disk afterwards and what is unchanged. Run as root, and (when root and
// setpriv is there) again as the user nobody where the answer differs or the
// case means something else.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int SAME = -1;  // as root
constexpr int SKIP = -2;  // not run as an ordinary user

struct Case {
    const char* what;
    const char* setup;    // shell, run in the case's folder as the case's user
    const char* command;  // shell; $R is the runner; stdout and stderr go to out and err
    int status;
    const char* message;  // found in stderr; nullptr: stderr is empty
    const char* after;    // shell test in the folder afterwards: must succeed
    int user_status = SAME;
    const char* user_message = nullptr;
    const char* user_after = nullptr;
};

// One second of game: a screenshot, and a second's worth of sound.
#define SHOT "printf 'at 1\\nshot game.png\\n' > s; "
#define IS_PNG(f) "[ \"$(head -c 4 " f " | tail -c 3)\" = PNG ] "
#define NO_TEMPORARIES "[ -z \"$(ls -A | grep '^\\.')\" ] "
#define LONG_RUN "printf 'at 3000\\n' > long; echo old > a.wav; "
#define WAIT_FOR_TEMPORARY "until ls .a.wav.* >/dev/null 2>&1; do sleep 0.02; done; "

const Case CASES[] = {
    // 1. Temporaries, links, streams.
    {"a planted NAME.part link is left alone", SHOT "echo victim > victim.txt; ln -s victim.txt game.png.part", "$R s",
     0, nullptr,
     "[ \"$(cat victim.txt)\" = victim ] && [ -L game.png.part ] && " IS_PNG("game.png") "&& " NO_TEMPORARIES},
    {"a user's own NAME.part is kept", SHOT "echo mine > game.png.part", "$R s", 0, nullptr,
     "[ \"$(cat game.png.part)\" = mine ] && " IS_PNG("game.png")},
    {"a link target is followed to its file, which is replaced; the link stays",
     SHOT "echo old > real.png; ln -s real.png game.png", "$R s", 0, nullptr,
     "[ -L game.png ] && [ \"$(readlink game.png)\" = real.png ] && " IS_PNG("real.png")},
    {"a dangling link leads to the file to create", SHOT "ln -s made.png game.png", "$R s", 0, nullptr,
     "[ -L game.png ] && " IS_PNG("made.png")},
    {"a read-only file: root replaces it keeping its mode, a user is refused",
     SHOT "echo old > game.png; chmod 444 game.png", "$R s", 0, nullptr,
     IS_PNG("game.png") "&& [ \"$(stat -c %a game.png)\" = 444 ] && " NO_TEMPORARIES, 2, "game.png': Permission denied",
     "[ \"$(cat game.png)\" = old ] && " NO_TEMPORARIES},
    {"a FIFO given to --wav is written through and stays a FIFO", SHOT "mkfifo f.wav",
     "(timeout 30 cat f.wav > got.wav & $R --wav f.wav s; r=$?; wait; exit $r)", 0, nullptr,
     "[ -p f.wav ] && [ \"$(head -c 4 got.wav)\" = RIFF ] && [ $(stat -c %s got.wav) = 96044 ]"},
    {"--wav /dev/stdout streams a WAV that sox reads whole", SHOT "",
     "($R --wav /dev/stdout s | sox -t wav - -n stat 2> stat.txt; exit ${PIPESTATUS[0]})", 0, nullptr,
     "grep -q 'Samples read: *48000$' stat.txt && ! grep -q WARN stat.txt"},
    {"--trace /dev/stdout on a pipe writes the trace lines through", "printf 'at 25\\n' > s",
     "($R --trace /dev/stdout s | cat > piped.txt; exit ${PIPESTATUS[0]})", 0, nullptr,
     "[ -s piped.txt ] && [ $(wc -l < piped.txt) = $(grep -c ' ' piped.txt) ]"},
    {"a character device is written through, never replaced (root: a node of its own)",
     SHOT "mknod null c 1 3 && mknod full c 1 7", "$R --wav null --trace null s", 0, nullptr,
     "[ -c null ] && " NO_TEMPORARIES, SKIP},
    {"a shot to a full device fails with the reason", "mknod full c 1 7; printf 'at 1\\nshot full\\n' > s", "$R s", 2,
     "s:2: cannot write 'full': No space left on device", "[ -c full ] && " NO_TEMPORARIES, SKIP},
    {"/dev/null takes a shot, the trace and the sound", "printf 'at 1\\nshot /dev/null\\n' > s",
     "$R --trace /dev/null --wav /dev/null s", 0, nullptr, "[ -c /dev/null ]"},
    // 2. One file for two outputs.
    {"--trace and --wav on one file", SHOT "", "$R --trace same.out --wav same.out s", 2,
     "'same.out' is written by both --trace and --wav", "[ ! -e same.out ] && [ ! -e game.png ]"},
    {"a trace and a shot on one file, one through a link", "ln -s t.out l.out; printf 'at 1\\nshot l.out\\n' > s",
     "$R --trace t.out s", 2, "'l.out' is written by both --trace and the shot at s:2", "[ ! -e t.out ]"},
    {"two shots may share a file", "printf 'at 1\\nshot a.png\\nat 2\\nshot a.png\\n' > s", "$R s", 0, nullptr,
     IS_PNG("a.png")},
    // 3. The script's length.
    {"a script past 30 days of virtual time", "for i in 1 2 3 4 5; do echo 'wait 604800'; done > s", "$R s", 2,
     "s:5: the script runs past 30 days of virtual time, the longest run", "true"},
    {"time going back names the time it would go to", "printf 'at 5\\nwait 1\\nat 4\\n' > s", "$R s", 2,
     "s:3: time goes back from 6 s to 4 s", "true"},
    // 4. Scripts that cannot be read whole.
    {"a folder as the script", "", "$R .", 2, "cannot read script '.': Is a directory", "true"},
    {"a folder on standard input", "", "$R - < .", 2, "cannot read the script from standard input: Is a directory",
     "true"},
    {"a read error", "", "$R /proc/self/mem", 2, "cannot read script '/proc/self/mem': Input/output error", "true"},
    {"a script only root may read", "echo 'at 1' > s; chmod 000 s", "$R s", 0, nullptr, "true", 2,
     "cannot read script 's': Permission denied"},
    // 5. Standard output lost.
    {"standard output on a full device", "printf 'at 1\\nstate\\n' > s", "$R --trace t.txt s > /dev/full", 2,
     "cannot write standard output: No space left on device", "[ ! -e t.txt ] && " NO_TEMPORARIES},
    {"standard output closed", "printf 'at 1\\nstate\\n' > s", "$R --trace t.txt s >&-", 2,
     "cannot write standard output: Bad file descriptor", "[ ! -e t.txt ] && " NO_TEMPORARIES},
    {"--help on a full device", "", "$R --help > /dev/full", 2, "cannot write standard output: No space left on device",
     "true"},
    // 6. Signals: temporaries removed, 128 + the signal.
    {"SIGTERM", LONG_RUN, "(set -m; $R --wav a.wav long & p=$!; " WAIT_FOR_TEMPORARY "kill -TERM $p; wait $p)", 143, "",
     "[ \"$(cat a.wav)\" = old ] && " NO_TEMPORARIES},
    {"SIGINT", LONG_RUN, "(set -m; $R --wav a.wav long & p=$!; " WAIT_FOR_TEMPORARY "kill -INT $p; wait $p)", 130, "",
     "[ \"$(cat a.wav)\" = old ] && " NO_TEMPORARIES},
    {"SIGHUP", LONG_RUN, "(set -m; $R --wav a.wav long & p=$!; " WAIT_FOR_TEMPORARY "kill -HUP $p; wait $p)", 129, "",
     "[ \"$(cat a.wav)\" = old ] && " NO_TEMPORARIES},
    {"SIGPIPE from a reader that stops early", LONG_RUN,
     "($R --wav a.wav --trace /dev/stdout long | head -c 10 > /dev/null; exit ${PIPESTATUS[0]})", 141, "",
     "[ \"$(cat a.wav)\" = old ] && " NO_TEMPORARIES},
    // 7. Bad words quoted short and escaped.
    {"a 10 MB word is quoted in about 80 characters", "{ printf 'tap '; head -c 10000000 /dev/zero | tr '\\0' x; } > s",
     "$R s", 2, "s:1: 'xxxxxxxxxx", "[ $(wc -c < err) -lt 250 ] && grep -q \"x\\.\\.\\.' is not a key\" err"},
    {"control bytes and NUL are escaped", "printf 'tap \\001\\033[31m\\000z\\n' > s", "$R s", 2,
     "s:1: '\\x01\\x1b[31m\\x00z' is not a key", "true"},
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string single_quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

int shell_status(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class OutputFiles : public ::testing::TestWithParam<bool> {};

// Runs every case as root (false) or as nobody (true).
TEST_P(OutputFiles, EachFaultHasItsStatusMessageAndFiles) {
    bool as_user = GetParam();
    bool root = geteuid() == 0;
    if (as_user && !root) GTEST_SKIP() << "not root: the cases ran as this user";
    std::string prefix = as_user ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    if (as_user && shell_status("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv";
    if (as_user && shell_status(prefix + "test -x " + std::string(PLINKVORT_HEADLESS)) != 0)
        GTEST_SKIP() << "the user nobody cannot reach " << PLINKVORT_HEADLESS;
    if (!as_user && !root) std::fprintf(stderr, "not root: the cases run as this user, the root-only ones skipped\n");
    fs::path base =
        fs::temp_directory_path() / ("plinkvort-outputs-" + std::to_string(getpid()) + (as_user ? "-user" : ""));
    int number = 0;
    for (const Case& c : CASES) {
        bool user_view = as_user || !root;
        int status = user_view && c.user_status != SAME ? c.user_status : c.status;
        if (status == SKIP) {
            if (as_user) std::fprintf(stderr, "skipped as an ordinary user: %s\n", c.what);
            continue;
        }
        const char* message = user_view && c.user_message ? c.user_message : c.message;
        const char* after = user_view && c.user_after ? c.user_after : c.after;
        fs::path dir = base / std::to_string(++number);
        fs::create_directories(dir);
        if (as_user) shell_status("chown 65534:65534 " + dir.string());
        std::string script = "cd " + dir.string() + " && R=" + PLINKVORT_HEADLESS + "; " + c.setup + "\n{ " +
                             c.command + "; } >out 2>err; echo $? > status";
        ASSERT_EQ(shell_status(prefix + "bash -c " + single_quoted(script)), 0) << c.what;
        std::string err = slurp(dir / "err");
        EXPECT_EQ(std::atoi(slurp(dir / "status").c_str()), status) << c.what << "\nstderr: " << err;
        if (!message)
            EXPECT_EQ(err, "") << c.what;
        else
            EXPECT_NE(err.find(message), std::string::npos) << c.what << "\nstderr: " << err;
        EXPECT_EQ(shell_status(prefix + "bash -c " + single_quoted("cd " + dir.string() + " && " + after)), 0)
            << c.what << ": afterwards, not " << after;
    }
    fs::remove_all(base);
}

INSTANTIATE_TEST_SUITE_P(AsRootAndAsUser, OutputFiles, ::testing::Values(false, true),
                         [](const auto& run) { return run.param ? "AsOrdinaryUser" : "AsRoot"; });

}  // namespace

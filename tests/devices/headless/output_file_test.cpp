// The runner's outputs and failures, case by case, through the real program:
// each case sets up a folder, runs a shell command with $R standing for the
// runner, and checks the status, the message and, with a shell test, what is
// on disk afterwards and what is unchanged. Run as root, and (when root and
// setpriv is there) again as the user nobody where the answer differs or the
// case means something else. A case may first make files of other users,
// as root, before its own setup.
#include "devices/headless/output_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int SAME = -1;  // as root
// Used by the cases that make device nodes with mknod, which an ordinary user may not do.
constexpr int SKIP = -2;  // not run as an ordinary user

struct Case {
    const char* what;
    const char* setup;    // shell, run in the case's folder as the case's user
    const char* command;  // shell; $R is the runner; stdout and stderr go to out and err
    int status;
    // An empty string is not the same as nullptr: it is found in any text, so it accepts whatever
    // stderr holds, as in the signal cases, where the shell may report the kill.
    const char* message;  // found in stderr; nullptr: stderr is empty
    const char* after;    // shell test in the folder afterwards: must succeed
    int user_status = SAME;
    const char* user_message = nullptr;
    const char* user_after = nullptr;
    const char* as_root = nullptr;  // shell, run as root in the folder before setup
};

// One second of game: a screenshot, and a second's worth of sound.
#define SHOT "printf 'at 1\\nshot game.png\\n' > s; "
#define IS_PNG(f) "[ \"$(head -c 4 " f " | tail -c 3)\" = PNG ] "
#define NO_TEMPORARIES "[ -z \"$(ls -A | grep '^\\.')\" ] "
#define LONG_RUN "printf 'at 3000\\n' > long; echo old > a.wav; "
// Until the runner has its WAV's temporary open: an unnamed file (shown
// "(deleted)" in /proc), or a named one where the file system makes none.
#define WAIT_FOR_TEMPORARY \
    "until readlink /proc/$p/fd/* 2>/dev/null | grep -q -e '(deleted)$' -e '/\\.a\\.wav\\.'; do sleep 0.02; done; "
#define KILLED_BY(SIGNAL) "(set -m; $R --wav a.wav long & p=$!; " WAIT_FOR_TEMPORARY "kill -" SIGNAL " $p; wait $p)"
#define OLD_AND_NO_TEMPORARIES "[ \"$(cat a.wav)\" = old ] && " NO_TEMPORARIES
#define TRACED "printf 'at 25\\n' > s; "
// A link another user planted in a sticky folder open to all.
#define PLANTED_LINK "mkdir -m 1777 shared; echo victim > victim; chmod 666 victim; ln -s ../victim shared/out.txt; "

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
     "plinkvort-headless: s:2: cannot write 'full': No space left on device", "[ -c full ] && " NO_TEMPORARIES, SKIP},
    {"a trace to /dev/full fails naming the program and the reason", TRACED "", "$R --trace /dev/full s", 2,
     "plinkvort-headless: cannot write '/dev/full': No space left on device", "true"},
    {"/dev/null takes a shot, the trace and the sound", "printf 'at 1\\nshot /dev/null\\n' > s",
     "$R --trace /dev/null --wav /dev/null s", 0, nullptr, "[ -c /dev/null ]"},
    // 2. Outputs named for a descriptor: written through it, where it stands.
    {"--trace /dev/stdout appended to a log keeps the log", TRACED "echo 'KEEP ME' > log.txt",
     "$R --trace /dev/stdout s >> log.txt", 0, nullptr,
     "[ \"$(head -n1 log.txt)\" = 'KEEP ME' ] && [ $(wc -l < log.txt) -gt 100 ] && " NO_TEMPORARIES},
    {"--wav /proc/self/fd/1 goes on where standard output stands", SHOT "",
     "{ echo before; $R --wav /proc/self/fd/1 s; echo after; } > both", 0, nullptr,
     "[ \"$(head -n1 both)\" = before ] && [ \"$(tail -c +8 both | head -c 4)\" = RIFF ] && "
     "[ \"$(tail -c 6 both)\" = after ] && [ $(stat -c %s both) = $((7 + 96044 + 6)) ] && " NO_TEMPORARIES},
    {"/dev/fd/N of a file the caller opened", TRACED "echo first > log.txt", "$R --trace /dev/fd/7 s 7>>log.txt", 0,
     nullptr, "[ \"$(head -n1 log.txt)\" = first ] && [ $(wc -l < log.txt) -gt 100 ]"},
    {"a descriptor not open", TRACED "", "$R --trace /dev/fd/7 s", 2, "cannot write '/dev/fd/7': Bad file descriptor",
     NO_TEMPORARIES},
    {"a descriptor open only for reading", TRACED "echo in > in.txt", "$R --trace /dev/stdin s < in.txt", 2,
     "cannot write '/dev/stdin': Bad file descriptor", "[ \"$(cat in.txt)\" = in ]"},
    {"/dev/stdout with standard output closed", TRACED "", "$R --trace /dev/stdout s >&-", 2,
     "cannot write '/dev/stdout': standard output is closed", NO_TEMPORARIES},
    // 3. Links in a sticky folder open to all, followed only as the kernel would.
    {"another user's link is not followed", TRACED "", "$R --trace shared/out.txt s", 2,
     "cannot write 'shared/out.txt': the link 'shared/out.txt' belongs to another user",
     "[ \"$(cat victim)\" = victim ] && [ -L shared/out.txt ] && " NO_TEMPORARIES, SAME, nullptr, nullptr,
     PLANTED_LINK "chown -h 1:1 shared/out.txt"},
    {"the folder owner's link is followed", TRACED "", "$R --trace shared/out.txt s", 0, nullptr,
     "[ -L shared/out.txt ] && [ $(wc -l < victim) -gt 100 ]", SAME, nullptr, nullptr,
     PLANTED_LINK "chown 1:1 shared; chown -h 1:1 shared/out.txt"},
    {"the writer's own link is followed", TRACED "mkdir -m 1777 shared; ln -s ../made.txt shared/out.txt",
     "$R --trace shared/out.txt s", 0, nullptr, "[ -L shared/out.txt ] && [ $(wc -l < made.txt) -gt 100 ]"},
    // 3b. Another user's file in a sticky folder: refused before the run, to
    // root too where the folder is open to all and the file not its owner's.
    {"another user's file in a sticky folder open to all is refused, to root too",
     "printf 'at 1\\nstate\\nat 25\\n' > s", "$R --trace shared/out.txt s", 2,
     "cannot write 'shared/out.txt': another user's file in a sticky folder",
     "[ \"$(cat shared/out.txt)\" = theirs ] && [ ! -s out ] && [ -z \"$(ls -A shared | grep '^\\.')\" ]", SAME,
     nullptr, nullptr,
     "mkdir -m 1777 shared; echo theirs > shared/out.txt; chmod 666 shared/out.txt; chown 1:1 shared/out.txt"},
    {"the folder owner's file there: root replaces it, its owner kept; a user is refused",
     "printf 'at 1\\nstate\\nat 25\\n' > s", "$R --trace shared/out.txt s", 0, nullptr,
     "[ $(stat -c %u shared/out.txt) = 1 ] && [ $(wc -l < shared/out.txt) -gt 100 ]", 2,
     "cannot write 'shared/out.txt': another user's file in a sticky folder",
     "[ \"$(cat shared/out.txt)\" = theirs ] && [ -z \"$(ls -A shared | grep '^\\.')\" ]",
     "mkdir -m 1777 shared; chown 1:1 shared; echo theirs > shared/out.txt; chmod 666 shared/out.txt; "
     "chown 1:1 shared/out.txt"},
    {"another user's file in a sticky folder of a group: root replaces it, its owner kept",
     "printf 'at 1\\nstate\\nat 25\\n' > s", "$R --trace shared/out.txt s", 0, nullptr,
     "[ $(stat -c %u shared/out.txt) = 1 ] && [ $(wc -l < shared/out.txt) -gt 100 ]", 2,
     "cannot write 'shared/out.txt': Permission denied", "true",
     "mkdir -m 1770 shared; echo theirs > shared/out.txt; chmod 666 shared/out.txt; chown 1:1 shared/out.txt"},
    // 4. One file for two outputs, or for an output and the script.
    {"--trace and --wav on one file", SHOT "", "$R --trace same.out --wav same.out s", 2,
     "'same.out' is written by both --trace and --wav", "[ ! -e same.out ] && [ ! -e game.png ]"},
    {"a trace and a shot on one file, one through a link", "ln -s t.out l.out; printf 'at 1\\nshot l.out\\n' > s",
     "$R --trace t.out s", 2, "'l.out' is written by both --trace and the shot at s:2", "[ ! -e t.out ]"},
    {"two shots may share a file", "printf 'at 1\\nshot a.png\\nat 2\\nshot a.png\\n' > s", "$R s", 0, nullptr,
     IS_PNG("a.png")},
    {"the script as its own trace", TRACED "cp s kept", "$R --trace s s", 2,
     "'s' is both the script and written by --trace", "cmp s kept && " NO_TEMPORARIES},
    {"the script on standard input as the WAV", TRACED "cp s kept", "$R --wav s - < s", 2,
     "'s' is both the script and written by --wav", "cmp s kept"},
    {"the script as its own shot", "printf 'at 1\\nshot s\\n' > s; cp s kept", "$R s", 2,
     "'s' is both the script and written by the shot at s:2", "cmp s kept"},
    // 5. The script's length.
    {"a script past 30 days of virtual time", "for i in 1 2 3 4 5; do echo 'wait 604800'; done > s", "$R s", 2,
     "s:5: the script runs past 30 days of virtual time, the longest run", "true"},
    {"time going back names the time it would go to", "printf 'at 5\\nwait 1\\nat 4\\n' > s", "$R s", 2,
     "s:3: time goes back from 6 s to 4 s", "true"},
    {"a script file past 256 MB, refused unread", "truncate -s 300M s", "$R s", 2,
     "cannot read script 's': longer than 256 MB, the longest script", "[ $(wc -l < err) = 1 ]"},
    {"a script with no end", "", "$R /dev/zero", 2,
     "cannot read script '/dev/zero': longer than 256 MB, the longest script", "[ $(wc -l < err) = 1 ]"},
    {"standard input with no end", "", "yes 'tap a' | $R -", 2,
     "cannot read the script from standard input: longer than 256 MB, the longest script", "[ $(wc -l < err) = 1 ]"},
    // 6. Scripts that cannot be read whole.
    {"a folder as the script", "", "$R .", 2, "cannot read script '.': Is a directory", "true"},
    {"a folder on standard input", "", "$R - < .", 2, "cannot read the script from standard input: Is a directory",
     "true"},
    {"a read error", "", "$R /proc/self/mem", 2, "cannot read script '/proc/self/mem': Input/output error", "true"},
    {"a script only root may read", "echo 'at 1' > s; chmod 000 s", "$R s", 0, nullptr, "true", 2,
     "cannot read script 's': Permission denied"},
    // A script that is one of the runner's own outputs: read, it would wait
    // for ever on the pipe only the runner writes, or read back its output.
    {"its own standard error, a pipe", "", "($R /dev/stderr 2>&1 >/dev/null | cat >&2; exit ${PIPESTATUS[0]})", 2,
     "cannot read script '/dev/stderr': it is this program's own standard error", "true"},
    {"its own standard output, a file", "", "$R /dev/stdout", 2,
     "cannot read script '/dev/stdout': it is this program's own standard output", "[ ! -s out ]"},
    {"a descriptor open only for writing", "", "$R /dev/fd/7 7>w.txt", 2,
     "cannot read script '/dev/fd/7': it is this program's descriptor 7, open only for writing", "[ ! -s w.txt ]"},
    {"the FIFO its standard output goes to", "mkfifo f", "(cat f > got & $R f > f; r=$?; wait; exit $r)", 2,
     "cannot read script 'f': it is the pipe this program's standard output goes to", "[ ! -s got ]"},
    {"a descriptor open for reading is read", "printf 'at 1\\nstate\\n' > s", "$R /dev/fd/5 5< s", 0, nullptr,
     "grep -q '^{\"t\":1,' out"},
    // 7. Standard output lost.
    {"standard output on a full device", "printf 'at 1\\nstate\\n' > s", "$R --trace t.txt s > /dev/full", 2,
     "cannot write standard output: No space left on device", "[ ! -e t.txt ] && " NO_TEMPORARIES},
    {"standard output closed", "printf 'at 1\\nstate\\n' > s", "$R --trace t.txt s >&-", 2,
     "plinkvort-headless: cannot write standard output: it is closed", "[ ! -e t.txt ] && " NO_TEMPORARIES},
    {"--help on a full device", "", "$R --help > /dev/full", 2, "cannot write standard output: No space left on device",
     "true"},
    // 8. Signals: temporaries removed, 128 + the signal; a fault still ends the run as a fault.
    {"SIGTERM", LONG_RUN, KILLED_BY("TERM"), 143, "", OLD_AND_NO_TEMPORARIES},
    {"SIGINT", LONG_RUN, KILLED_BY("INT"), 130, "", OLD_AND_NO_TEMPORARIES},
    {"SIGHUP", LONG_RUN, KILLED_BY("HUP"), 129, "", OLD_AND_NO_TEMPORARIES},
    {"SIGQUIT", LONG_RUN, KILLED_BY("QUIT"), 131, "", OLD_AND_NO_TEMPORARIES},
    {"SIGUSR1", LONG_RUN, KILLED_BY("USR1"), 138, "", OLD_AND_NO_TEMPORARIES},
    {"SIGALRM", LONG_RUN, KILLED_BY("ALRM"), 142, "", OLD_AND_NO_TEMPORARIES},
    {"SIGXCPU", LONG_RUN, KILLED_BY("XCPU"), 152, "", OLD_AND_NO_TEMPORARIES},
    {"SIGABRT", LONG_RUN, KILLED_BY("ABRT"), 134, "", OLD_AND_NO_TEMPORARIES},
    // No handler runs: only an output with no name while it is written leaves nothing.
    {"SIGKILL", LONG_RUN, KILLED_BY("KILL"), 137, "", OLD_AND_NO_TEMPORARIES},
    {"past the file-size limit: a failed write", "printf 'at 10\\n' > long; echo old > a.wav",
     "(ulimit -f 100; $R --wav a.wav long)", 2, "cannot write 'a.wav': File too large", OLD_AND_NO_TEMPORARIES},
    {"SIGTERM near the end: status 0 with both new outputs, or 143 with both old ones", TRACED "",
     "(for i in $(seq 0 39); do echo old > t.txt; echo old > w.wav; $R --trace t.txt --wav w.wav s & p=$!; "
     "sleep $(printf 0.%03d $i); kill -TERM $p 2>/dev/null; wait $p; r=$?; t=$(head -c 3 t.txt); w=$(head -c 4 w.wav); "
     "{ [ $r = 0 ] && [ \"$t\" != old ] && [ \"$w\" = RIFF ]; } || { [ $r = 143 ] && [ \"$t\" = old ] && [ \"$w\" = "
     "old ]; } || "
     "{ echo \"run $i: status $r, trace $t, WAV $w\" >&2; exit 1; }; done)",
     0, nullptr, NO_TEMPORARIES},
    {"SIGPIPE from a reader that stops early", LONG_RUN,
     "($R --wav a.wav --trace /dev/stdout long | head -c 10 > /dev/null; exit ${PIPESTATUS[0]})", 141, "",
     "[ \"$(cat a.wav)\" = old ] && " NO_TEMPORARIES},
    // 9. Bad words quoted short and escaped.
    {"a 10 MB word is quoted in about 80 characters", "{ printf 'tap '; head -c 10000000 /dev/zero | tr '\\0' x; } > s",
     "$R s", 2, "s:1: 'xxxxxxxxxx", "[ $(wc -c < err) -lt 250 ] && grep -q \"x\\.\\.\\.' is not a key\" err"},
    {"control bytes and NUL are escaped", "printf 'tap \\001\\033[31m\\000z\\n' > s", "$R s", 2,
     "s:1: '\\x01\\x1b[31m\\x00z' is not a key", "true"},
};

// A file that cannot be opened gives an empty string, not an error.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes the text one shell word. Inside single quotes only the quote itself is special, so it
// closes the string, adds an escaped quote and opens it again: a'b becomes 'a'\''b'. The scripts
// pass through the shell of std::system first, and this keeps $R and $? for the bash it starts.
std::string single_quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Gives the command's exit status, or -1 if the shell did not exit normally. std::system uses sh,
// so callers start bash themselves for cases that need PIPESTATUS.
int shell_status(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class OutputFiles : public ::testing::TestWithParam<bool> {};

// Runs every case as root (false) or as nobody (true).
TEST_P(OutputFiles, EachFaultHasItsStatusMessageAndFiles) {
    bool as_user = GetParam();
    // Three situations follow: root running the cases as itself, root running them as nobody, and
    // an ordinary user, for whom only the false instance runs.
    bool root = geteuid() == 0;
    if (as_user && !root) GTEST_SKIP() << "not root: the cases ran as this user";
    // 65534 is the customary number of nobody. --clear-groups matters because root's supplementary
    // groups would otherwise still grant access. Left empty, the prefix lets the same command
    // lines serve the other instance.
    std::string prefix = as_user ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    if (as_user && shell_status("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv";
    // The runner may lie under a folder closed to others, such as root's home. The check is made
    // as nobody, since root's own answer would not tell.
    if (as_user && shell_status(prefix + "test -x " + std::string(PLINKVORT_HEADLESS)) != 0)
        GTEST_SKIP() << "the user nobody cannot reach " << PLINKVORT_HEADLESS;
    if (!as_user && !root) std::fprintf(stderr, "not root: the cases run as this user, the root-only ones skipped\n");
    // The process id keeps concurrent test programs apart, and the suffix keeps the two instances
    // apart.
    fs::path base =
        fs::temp_directory_path() / ("plinkvort-outputs-" + std::to_string(getpid()) + (as_user ? "-user" : ""));
    int number = 0;
    for (const Case& c : CASES) {
        // What counts is who really runs the case: under an ordinary user the false instance takes
        // the user_ fields too.
        bool user_view = as_user || !root;
        // The read-only file, for example, gives 0 to root and 2 to a user; with SAME, c.status
        // holds for both.
        int status = user_view && c.user_status != SAME ? c.user_status : c.status;
        if (status == SKIP) {
            if (as_user) std::fprintf(stderr, "skipped as an ordinary user: %s\n", c.what);
            continue;
        }
        const char* message = user_view && c.user_message ? c.user_message : c.message;
        const char* after = user_view && c.user_after ? c.user_after : c.after;
        fs::path dir = base / std::to_string(++number);
        fs::create_directories(dir);
        // Root has just made the folder, so nobody could not write in it until it is handed over.
        if (as_user) shell_status("chown 65534:65534 " + dir.string());
        // Runs without the prefix and before the setup, so files belonging to uid 1 are in place
        // when the case's user arrives. If this fails the case would mean nothing, so the test
        // stops.
        if (c.as_root) {
            ASSERT_EQ(shell_status("bash -c " + single_quoted("cd " + dir.string() + " && " + c.as_root)), 0) << c.what;
        }
        // The newline ends the setup whether it is empty or already closes with a semicolon, where
        // a second one would be a syntax error. The braces collect the output of the whole command
        // in out and err, except what it redirects itself. Commands that call exit do so inside
        // parentheses, which ends only their subshell, so the status is still written afterwards.
        std::string script = "cd " + dir.string() + " && R=" + PLINKVORT_HEADLESS + "; " + c.setup + "\n{ " +
                             c.command + "; } >out 2>err; echo $? > status";
        // The script's last command is the echo, so this checks that the script itself ran, not
        // what the runner answered.
        ASSERT_EQ(shell_status(prefix + "bash -c " + single_quoted(script)), 0) << c.what;
        std::string err = slurp(dir / "err");
        EXPECT_EQ(std::atoi(slurp(dir / "status").c_str()), status) << c.what << "\nstderr: " << err;
        if (!message)
            EXPECT_EQ(err, "") << c.what;
        else
            EXPECT_NE(err.find(message), std::string::npos) << c.what << "\nstderr: " << err;
        // A new shell makes this check as the case's user: variables such as R are gone, and only
        // what is on disk can be tested.
        EXPECT_EQ(shell_status(prefix + "bash -c " + single_quoted("cd " + dir.string() + " && " + after)), 0)
            << c.what << ": afterwards, not " << after;
    }
    // An ASSERT that ends the test early skips this and leaves the folders for inspection; failed
    // EXPECTs do not keep them.
    fs::remove_all(base);
}

// The parameter alone decides the name, so the first instance is called AsRoot even when an
// ordinary user runs the program.
INSTANTIATE_TEST_SUITE_P(AsRootAndAsUser, OutputFiles, ::testing::Values(false, true),
                         [](const auto& run) { return run.param ? "AsOrdinaryUser" : "AsRoot"; });

// The names in `dir`, sorted, the random part of a temporary's as XXXXXX.
std::string names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name[0] == '.' && name.size() > 7) name.replace(name.size() - 6, 6, "XXXXXX");
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    std::string all;
    for (const std::string& name : names) all += (all.empty() ? "" : " ") + name;
    return all;
}

// A regular file's temporary, in process: without a name while it is written
// where the file system allows, or a hidden one beside the file where it is
// made named; either way, once complete, only the file is there, holding the
// new bytes, with the old one's mode when it replaced one.
TEST(OutputFileTemporary, UnnamedWhileWrittenOrNamedBesideThenInPlace) {
    struct Temporary {
        const char* what;
        bool unnamed;
        bool old_file;
        const char* while_written;
    };
    const Temporary cases[] = {
        {"unnamed, a new file", true, false, ""},
        {"unnamed, replacing a file", true, true, "out.txt"},
        {"named, a new file", false, false, ".out.txt.XXXXXX"},
        {"named, replacing a file", false, true, ".out.txt.XXXXXX out.txt"},
    };
    const fs::path dir = fs::temp_directory_path() / ("plinkvort-temporary-" + std::to_string(getpid()));
    for (const Temporary& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path out = dir / "out.txt";
        if (c.old_file) {
            std::ofstream(out) << "old";
            fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        }
        make_outputs_unnamed(c.unnamed);
        OutputFile file;
        std::string error;
        ASSERT_TRUE(file.open(out.string(), error)) << c.what << ": " << error;
        std::fputs("new", file.file);
        EXPECT_EQ(names_in(dir), c.while_written) << c.what;
        ASSERT_TRUE(file.commit(error)) << c.what << ": " << error;
        EXPECT_EQ(names_in(dir), "out.txt") << c.what;
        EXPECT_EQ(slurp(out), "new") << c.what;
        struct stat info {};
        ASSERT_EQ(stat(out.string().c_str(), &info), 0);
        if (c.old_file) {
            EXPECT_EQ(info.st_mode & 0777, 0640u) << c.what;
        }
        // Discarded, nothing is left of a second one.
        ASSERT_TRUE(file.open(out.string(), error)) << c.what << ": " << error;
        file.discard();
        EXPECT_EQ(names_in(dir), "out.txt") << c.what;
        EXPECT_EQ(slurp(out), "new") << c.what;
    }
    make_outputs_unnamed(true);
    fs::remove_all(dir);
}

}  // namespace

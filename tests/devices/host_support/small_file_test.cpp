/*
 * Lays out one file of each kind in a scratch directory, then runs read_small_file over a table of
 * their paths, checking for each the result, the size of the text and the exact problem reported.
 */
#include "devices/host_support/small_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each kind of file a user may name: taken whole, or refused with its
// problem, never waited on.
TEST(SmallFile, ARegularFileUpToTheLimitIsReadAndAnythingElseIsRefused) {
    // The process id keeps runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("plinkvort-small-file-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Each unnamed stream is destroyed at the end of its statement, which flushes and closes the
    // file before anything reads it.
    std::ofstream(dir / "short.txt") << "name: a\n";
    std::ofstream(dir / "limit.txt") << std::string(SMALL_FILE_LIMIT, 'x');
    std::ofstream(dir / "past.txt") << std::string(SMALL_FILE_LIMIT + 1, 'x');
    std::ofstream(dir / "empty.txt").close();
    // Nobody writes to this pipe, so an ordinary blocking open for reading would hang the test.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        bool read;
        std::size_t size;
        std::string problem;
    };
    const Case cases[] = {
        {(dir / "short.txt").string(), true, 8, ""},
        {(dir / "limit.txt").string(), true, SMALL_FILE_LIMIT, ""},
        {(dir / "empty.txt").string(), true, 0, ""},
        {(dir / "past.txt").string(), false, 0, "larger than the limit of 1 MiB"},
        {(dir / "fifo").string(), false, 0, "not a regular file"},
        {dir.string(), false, 0, "Is a directory"},
        {"/dev/null", false, 0, "not a regular file"},
        {(dir / "missing").string(), false, 0, "No such file or directory"},
    };
    for (const Case& c : cases) {
        // Starting with text in it shows that a refusal or an empty file clears what was there.
        std::string text = "left over", problem;
        EXPECT_EQ(read_small_file(c.path.c_str(), text, problem), c.read) << c.path;
        EXPECT_EQ(text.size(), c.size) << c.path;
        EXPECT_EQ(problem, c.problem) << c.path;
    }
    fs::remove_all(dir);
}

}  // namespace

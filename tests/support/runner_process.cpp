/*
 * Runs the headless program through the shell and returns its exit status with both output
 * streams, which pass through two files in the run's folder.
 */
#include "tests/support/runner_process.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

std::string read_whole_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int run_runner(const std::filesystem::path& dir, const std::string& arguments, std::string& out, std::string& err) {
    std::filesystem::path out_file = dir / "plinkvort-run.out", err_file = dir / "plinkvort-run.err";
    std::string command = "cd '" + dir.string() + "' && " + std::string(PLINKVORT_HEADLESS) + " " + arguments + " >" +
                          out_file.string() + " 2>" + err_file.string();
    // The call blocks until the command has ended, so both files are complete when they are read
    // below.
    int status = std::system(command.c_str());
    out = read_whole_file(out_file);
    err = read_whole_file(err_file);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

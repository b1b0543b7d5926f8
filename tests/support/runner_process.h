#pragma once
#include <filesystem>
#include <string>

// Runs the headless runner with `arguments` (a shell command line's words),
// in `dir`, keeping its standard output and error in files there. Returns its
// exit status (-1 when it did not exit).
int run_runner(const std::filesystem::path& dir, const std::string& arguments, std::string& out, std::string& err);

// A whole file's bytes ("" when it cannot be read).
std::string read_whole_file(const std::filesystem::path& path);

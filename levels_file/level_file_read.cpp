/*
 * Loads a level set in two steps, reading the whole file into memory and then parsing it, and
 * turns a failure of either into one printable line.
 */
#include "levels_file/level_file_read.h"

#include "devices/host_support/quoted_text.h"
#include "devices/host_support/small_file.h"

bool load_level_file(const std::string& path, LevelSet& set, std::string& error) {
    std::string text, problem;
    if (!read_small_file(path.c_str(), text, problem)) {
        error = "cannot read level set " + in_quotes(path) + ": " + problem;
        return false;
    }
    LevelFileError fault;
    if (parse_level_file(text, set, fault)) return true;
    error = quoted(path) + ":" + std::to_string(fault.line) + ": " + fault.what;
    return false;
}

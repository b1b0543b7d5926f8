#pragma once
// A level file as the desktop programs read it, named on their command line.
#include <string>

#include "levels_file/level_file.h"

// Reads and parses the file at `path`: true with its set, or false with one
// line for the program to print after its name: "FILE:LINE: what" for a file
// that is not a level set, "cannot read level set 'FILE': why" for one that
// cannot be read (missing, a folder, not a regular file, past 1 MiB).
bool load_level_file(const std::string& path, LevelSet& set, std::string& error);

#pragma once
#include <cstddef>
#include <string>

// A file the user names for the program to read whole before it starts (a
// controller mapping file, a level set): opened without waiting, so a FIFO
// nobody writes never holds the program, and taken only when it is a regular
// file of at most `limit` bytes. False, with the problem in a few words
// ("not a regular file", "larger than the limit of 1 MiB", or the system's
// own: "No such file or directory"), when it is not.
constexpr std::size_t SMALL_FILE_LIMIT = 1024 * 1024;

bool read_small_file(const char* path, std::string& text, std::string& problem);

#pragma once
#include <cstdio>
#include <string>

// A file written beside its final name and moved there only when complete, so a
// failed run leaves no half-written output.
struct OutputFile {
    std::string path;
    std::FILE* file = nullptr;

    bool open(const std::string& final_path, std::string& error);
    bool commit(std::string& error);  // closes and moves it into place
    void discard();
    std::string part_path() const { return path + ".part"; }
};

#include "devices/headless/output_file.h"

#include <cerrno>
#include <cstring>

bool OutputFile::open(const std::string& final_path, std::string& error) {
    path = final_path;
    file = std::fopen(part_path().c_str(), "wb");
    if (!file) error = "cannot write '" + path + "': " + std::strerror(errno);
    return file != nullptr;
}

bool OutputFile::commit(std::string& error) {
    if (!file) return true;
    bool ok = std::ferror(file) == 0;
    ok = std::fclose(file) == 0 && ok;
    file = nullptr;
    if (ok && std::rename(part_path().c_str(), path.c_str()) == 0) return true;
    error = "cannot write '" + path + "': " + std::strerror(errno);
    std::remove(part_path().c_str());
    return false;
}

void OutputFile::discard() {
    if (!file) return;
    std::fclose(file);
    file = nullptr;
    std::remove(part_path().c_str());
}

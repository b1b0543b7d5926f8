#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes size x size RGBA pixels as a PNG with an alpha channel, and nothing
// that changes from run to run, so the same pixels give the same bytes. False,
// with a message, when the file cannot be written.
bool write_rgba_png(const std::string& path, const std::vector<std::uint8_t>& rgba, int size, std::string& error);

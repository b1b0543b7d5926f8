#pragma once
#include <cstdint>
#include <string>

// Virtual time as seconds, in the shortest form that reads back exactly.
std::string seconds_text(std::int64_t counts);

// One JSON line: t, mode and every scalar field of the game record.
std::string state_line(std::int64_t now);

#pragma once
#include <string>
#include <string_view>

// A piece of script text for a message: at most about 80 characters, with
// control bytes, DEL and NUL written as \xNN, and "..." when cut short.
std::string quoted(std::string_view text);

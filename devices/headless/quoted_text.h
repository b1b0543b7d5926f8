#pragma once
#include <string>
#include <string_view>

// A piece of script text for a message: at most about 80 characters, with
// control bytes, DEL and NUL written as \xNN, and "..." when cut short.
std::string quoted(std::string_view text);

// The same between single quotes, for a message that opens with it. Built by
// appending: GCC 12 misjudges "'" + std::string as an overlapping copy once
// it is inlined (a false -Wrestrict warning in optimised builds).
std::string in_quotes(std::string_view text);

#pragma once
#include <string>
#include <string_view>

// A piece of text the user gave (a script's word, an argument, a file name)
// for a message: at most about 80 characters, with control bytes, DEL and NUL
// written as \xNN, and "..." when cut short. Both the runner and the window
// program quote what they print back this way, so a newline or an escape
// sequence never reaches the terminal as itself.
std::string quoted(std::string_view text);

// The same between single quotes, for a message that opens with it. Built by
// appending: GCC 12 misjudges "'" + std::string as an overlapping copy once
// it is inlined (a false -Wrestrict warning in optimised builds).
std::string in_quotes(std::string_view text);

/*
 * Makes text printable byte by byte, escaping control bytes and backslashes and passing the rest,
 * UTF-8 included, unchanged.
 */
#include "devices/host_support/quoted_text.h"

std::string quoted(std::string_view text) {
    constexpr std::size_t LONGEST = 80;
    std::string out;
    std::size_t shown = 0;
    // The limit is tested before each byte, so an escape begun at 79 characters ends at 83.
    for (; shown < text.size() && out.size() < LONGEST; ++shown) {
        auto c = static_cast<unsigned char>(text[shown]);
        if (c < 0x20 || c == 0x7F || c == '\\') {
            const char* digits = "0123456789abcdef";
            out += c == '\\' ? std::string("\\\\") : std::string{'\\', 'x', digits[c >> 4], digits[c & 15]};
        } else {
            out += static_cast<char>(c);
        }
    }
    if (shown < text.size()) {
        // Cut at a character's start, not inside one.
        while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
        // The lead byte goes after its continuation bytes, so even a complete multibyte character
        // at the cut is dropped.
        if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
        out += "...";
    }
    return out;
}

std::string in_quotes(std::string_view text) {
    std::string out(1, '\'');
    out += quoted(text);
    out += '\'';
    return out;
}

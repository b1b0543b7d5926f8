/*
 * Judges the pieces of a level set and words what is wrong with them, an empty string meaning that
 * nothing is. Numbers are judged as text, so a value of any length can be refused without
 * overflowing an int. Names and titles go through the length check, then is_utf8, then
 * holds_control, which relies on the text being well formed by then. The remaining functions only
 * build messages from the numbers they are given.
 */
#include "levels_file/level_rules.h"

#include "levels_file/level_file.h"

namespace {

constexpr std::size_t LONGEST_NUMBER_SHOWN = 12;

// Whether `text` is UTF-8: no stray continuation byte, no sequence cut
// short, longer than it needs, of a surrogate, or past U+10FFFF.
bool is_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a continuation byte or a
        // lead of F8 and above, neither of which can start a character.
        const std::size_t length = lead < 0x80         ? 1
                                   : (lead >> 5) == 6  ? 2
                                   : (lead >> 4) == 14 ? 3
                                   : (lead >> 3) == 30 ? 4
                                                       : 0;
        if (length == 0 || i + length > text.size()) return false;
        // The mask keeps the lead's payload bits. For C3 A9 it is 1F, leaving 3, and the next byte
        // makes 3 << 6 | 29 hex, which is U+00E9.
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        // Indexed by length: the smallest code that needs that many bytes. C0 80 decodes to 0,
        // below 80 hex, and is refused.
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// A C0 control, DEL, or a C1 control (U+0080 to U+009F, C2 80 to C2 9F).
bool holds_control(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) return true;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) return true;
    }
    return false;
}

}  // namespace

std::string value_problem(std::string_view number) {
    const bool negative = !number.empty() && number[0] == '-';
    std::size_t first = negative ? 1 : 0;
    const std::string_view digits = number.substr(first);
    const bool is_number = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    const std::string range = "a value is 0 for an empty cell or a colour from 1 to 255";
    if (!is_number) return "not a number; " + range;
    // Leading zeros don't count, so 007 is judged as 7, and 000, where no other digit is found, as
    // 0.
    std::size_t start = digits.find_first_not_of('0');
    const std::string_view significant = start == std::string_view::npos ? "0" : digits.substr(start);
    // The length test comes first so that stoi sees three digits at most. A minus sign is refused
    // whatever follows, -0 included.
    if (negative || significant.size() > 3 || std::stoi(std::string(significant)) > 255) {
        std::string shown(number.substr(0, LONGEST_NUMBER_SHOWN));
        if (number.size() > LONGEST_NUMBER_SHOWN) shown += "...";
        return shown + " is no colour; " + range;
    }
    const int value = std::stoi(std::string(significant));
    if (value == 3) return "3 is the wall's colour: the ball would take the brick for a wall";
    if (value == 198) return "198 is the background's colour: the ball would fly through the brick";
    return "";
}

std::string text_problem(std::string_view text, const std::string& what, bool may_be_empty) {
    if (text.empty()) return may_be_empty ? "" : what + " is empty";
    if (text.size() > LONGEST_SET_TEXT)
        return what + " is " + std::to_string(text.size()) + " bytes long, more than " +
               std::to_string(LONGEST_SET_TEXT);
    if (!is_utf8(text)) return what + " is not UTF-8 text";
    if (holds_control(text)) return what + " holds a control character";
    return "";
}

std::string no_brick_problem(std::size_t level) {
    return "level " + std::to_string(level) + " has no brick: a level needs one at least";
}

std::string rows_problem(std::size_t level, int rows) {
    return "level " + std::to_string(level) + " has " + std::to_string(rows) + (rows == 1 ? " row" : " rows") +
           ", not " + std::to_string(LEVEL_ROWS);
}

std::string row_name(int row, std::size_t level) {
    return "row " + std::to_string(row) + " of level " + std::to_string(level);
}

/*
 * Static tables turn make codes into keys, and names are resolved by first working out a make
 * code. Apart from the four arrows, which return ready-made extended keys, every name ends in
 * key_for_make_code, so what a named key types always comes from CHARACTERS. Prefixed keys have
 * their own table because they share make codes with plain ones: 28 is Enter either way, 53 is a
 * slash on both.
 */
#include "devices/keyboard/key_table.h"
#include "devices/keyboard/keyboard_host.h"

#include <cctype>
#include <charconv>
#include <string>

namespace {

// Unshifted US characters of make codes 0-88; -1 types nothing, 0 the scan code.
constexpr int16 N = TYPES_NOTHING, S = TYPES_SCAN_CODE;
// Indexed by make code, so an entry added or dropped shifts every key after it.
constexpr int16 CHARACTERS[89] = {
    N,   27,  '1', '2', '3', '4', '5', '6', '7',  '8', '9', '0',  '-', '=', 8,   9,    // 0-15
    'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o',  'p', '[', ']',  13,  N,   'a', 's',  // 16-31
    'd', 'f', 'g', 'h', 'j', 'k', 'l', ';', '\'', '`', N,   '\\', 'z', 'x', 'c', 'v',  // 32-47
    'b', 'n', 'm', ',', '.', '/', N,   '*', N,    ' ', N,   S,    S,   S,   S,   S,    // 48-63
    S,   S,   S,   S,   S,   N,   N,   S,   S,    S,   '-', S,    S,   S,   '+', S,    // 64-79
    S,   S,   S,   S,   N,   N,   N,   S,   S,                                         // 80-88
};

// Every key sent with the 224 prefix and what it types.
constexpr Key EXTENDED_KEYS[] = {
    KEY_UP,
    KEY_LEFT,
    KEY_RIGHT,
    KEY_DOWN,
    {INSERT_MAKE_CODE, true, TYPES_SCAN_CODE},
    {HOME_MAKE_CODE, true, TYPES_SCAN_CODE},
    {PAGE_UP_MAKE_CODE, true, TYPES_SCAN_CODE},
    {DELETE_MAKE_CODE, true, TYPES_SCAN_CODE},
    {END_MAKE_CODE, true, TYPES_SCAN_CODE},
    {PAGE_DOWN_MAKE_CODE, true, TYPES_SCAN_CODE},
    {KEYPAD_DIVIDE_MAKE_CODE, true, '/'},
    {ENTER_MAKE_CODE, true, 13},
    {PRINT_SCREEN_MAKE_CODE, true, TYPES_NOTHING},
    {MENU_MAKE_CODE, true, TYPES_NOTHING},
    {CTRL_MAKE_CODE, true, TYPES_NOTHING},
    {ALT_MAKE_CODE, true, TYPES_NOTHING},
    {LEFT_WINDOWS_MAKE_CODE, true, TYPES_NOTHING},
    {RIGHT_WINDOWS_MAKE_CODE, true, TYPES_NOTHING},
};

// The dots hold the places of codes 26-29 and 39-43, which are not letters, so that position + 16
// stays the make code.
constexpr std::string_view LETTERS_BY_CODE = "qwertyuiop....asdfghjkl.....zxcvbnm";  // from code 16

}  // namespace

Key key_for_make_code(std::uint8_t make) {
    // Codes past the table still give a key with that make code; it just types nothing.
    int16 character = make < 89 ? CHARACTERS[make] : TYPES_NOTHING;
    return Key{make, false, character};
}

std::optional<Key> extended_key_for_make_code(std::uint8_t make) {
    // A linear search; the codes in the table are distinct, so the first match is the only one.
    for (const Key& key : EXTENDED_KEYS)
        if (key.make == make) return key;
    return std::nullopt;
}

std::uint8_t make_code_for_letter(char letter) {
    auto at = LETTERS_BY_CODE.find(static_cast<char>(std::tolower(static_cast<unsigned char>(letter))));
    // The full stop is refused by hand because the filler dots would match it. 'A' is lowered,
    // found at 14 and gives 30; anything not found gives 0.
    return at == std::string_view::npos || letter == '.' ? 0 : static_cast<std::uint8_t>(16 + at);
}

std::optional<Key> key_for_name(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "left") return KEY_LEFT;
    if (lower == "right") return KEY_RIGHT;
    if (lower == "up") return KEY_UP;
    if (lower == "down") return KEY_DOWN;
    if (lower == "enter") return key_for_make_code(ENTER_MAKE_CODE);
    if (lower == "esc") return key_for_make_code(ESC_MAKE_CODE);
    if (lower == "space") return key_for_make_code(SPACE_MAKE_CODE);
    if (lower.size() == 1 && lower[0] >= 'a' && lower[0] <= 'z')
        return key_for_make_code(make_code_for_letter(lower[0]));
    // A single digit is the key's label, not a scan code: "5" gives code 6. To name code 5 itself,
    // write "05", which reaches the decimal branch below.
    if (lower.size() == 1 && lower[0] >= '1' && lower[0] <= '9')
        return key_for_make_code(static_cast<std::uint8_t>(lower[0] - '1' + 2));
    if (lower == "0") return key_for_make_code(11);
    if (lower.size() >= 2 && lower[0] == 'f' && std::isdigit(static_cast<unsigned char>(lower[1]))) {
        int n = 0;
        auto [end, error] = std::from_chars(lower.data() + 1, lower.data() + lower.size(), n);
        // F1-F10 run on from 59, but F11 and F12 sit apart at 87 and 88, hence two formulas. The
        // end check refuses trailing characters such as "f1x".
        if (error == std::errc{} && end == lower.data() + lower.size() && n >= 1 && n <= 12)
            return key_for_make_code(static_cast<std::uint8_t>(n <= 10 ? 58 + n : F11_MAKE_CODE + (n - 11)));
        return std::nullopt;
    }
    if (!lower.empty() && std::isdigit(static_cast<unsigned char>(lower[0]))) {
        int code = 0;
        auto [end, error] = std::from_chars(lower.data(), lower.data() + lower.size(), code);
        if (error == std::errc{} && end == lower.data() + lower.size() && code >= 1 && code <= 127)
            return key_for_make_code(static_cast<std::uint8_t>(code));
    }
    return std::nullopt;
}

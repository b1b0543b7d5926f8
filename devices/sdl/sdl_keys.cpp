#include "devices/sdl/sdl_keys.h"
#include "devices/keyboard/keyboard_host.h"

#include "devices/keyboard/key_table.h"

namespace {

// Set-1 make codes of the keys without the 224 prefix, by SDL scancode from
// SDL_SCANCODE_1 (30) to SDL_SCANCODE_NONUSBACKSLASH (100); 0 marks a key
// handled apart (extended) or not on the PC keyboard.
constexpr std::uint8_t MAKE_CODES_FROM_30[71] = {
    2,  3,  4,  5,  6,  7,  8,  9,  10, 11,  // 1 2 3 4 5 6 7 8 9 0
    28, 1,  14, 15, 57,                      // Return Escape Backspace Tab Space
    12, 13, 26, 27, 43, 43, 39, 40, 41,      // - = [ ] \ non-US # ; ' `
    51, 52, 53, 58,                          // , . / CapsLock
    59, 60, 61, 62, 63, 64, 65, 66, 67, 68,  // F1-F10
    87, 88,                                  // F11 F12
    0,  70, 0,                               // PrintScreen ScrollLock Pause
    0,  0,  0,  0,  0,  0,                   // Insert Home PageUp Delete End PageDown
    0,  0,  0,  0,                           // Right Left Down Up
    69, 0,  55, 74, 78, 0,                   // NumLock KP/ KP* KP- KP+ KPEnter
    79, 80, 81, 75, 76, 77, 71, 72, 73,      // KP1-KP9
    82, 83, 86,                              // KP0 KP. non-US backslash
};

constexpr Key extended(std::uint8_t make, int16 character) { return Key{make, true, character}; }

std::optional<Key> extended_key(SDL_Scancode scancode) {
    switch (scancode) {
        case SDL_SCANCODE_INSERT: return extended(82, TYPES_SCAN_CODE);
        case SDL_SCANCODE_HOME: return extended(71, TYPES_SCAN_CODE);
        case SDL_SCANCODE_PAGEUP: return extended(73, TYPES_SCAN_CODE);
        case SDL_SCANCODE_DELETE: return extended(83, TYPES_SCAN_CODE);
        case SDL_SCANCODE_END: return extended(79, TYPES_SCAN_CODE);
        case SDL_SCANCODE_PAGEDOWN: return extended(81, TYPES_SCAN_CODE);
        case SDL_SCANCODE_RIGHT: return KEY_RIGHT;
        case SDL_SCANCODE_LEFT: return KEY_LEFT;
        case SDL_SCANCODE_DOWN: return KEY_DOWN;
        case SDL_SCANCODE_UP: return KEY_UP;
        case SDL_SCANCODE_KP_DIVIDE: return extended(53, '/');
        case SDL_SCANCODE_KP_ENTER: return extended(28, 13);
        case SDL_SCANCODE_PRINTSCREEN: return extended(55, TYPES_NOTHING);
        case SDL_SCANCODE_APPLICATION: return extended(93, TYPES_NOTHING);
        case SDL_SCANCODE_RCTRL: return extended(29, TYPES_NOTHING);
        case SDL_SCANCODE_RALT: return extended(56, TYPES_NOTHING);
        case SDL_SCANCODE_LGUI: return extended(91, TYPES_NOTHING);
        case SDL_SCANCODE_RGUI: return extended(92, TYPES_NOTHING);
        default: return std::nullopt;
    }
}

std::uint8_t plain_make_code(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return make_code_for_letter(static_cast<char>('a' + (scancode - SDL_SCANCODE_A)));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_NONUSBACKSLASH)
        return MAKE_CODES_FROM_30[scancode - SDL_SCANCODE_1];
    switch (scancode) {
        case SDL_SCANCODE_LCTRL: return 29;
        case SDL_SCANCODE_LSHIFT: return 42;
        case SDL_SCANCODE_LALT: return 56;
        case SDL_SCANCODE_RSHIFT: return 54;
        default: return 0;
    }
}

}  // namespace

std::optional<Key> pc_key_for_sdl(SDL_Scancode scancode, SDL_Keycode keycode) {
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return key_for_make_code(make_code_for_letter(static_cast<char>(keycode)));
    if (auto key = extended_key(scancode)) return key;
    std::uint8_t make = plain_make_code(scancode);
    if (make == 0) return std::nullopt;
    return key_for_make_code(make);
}

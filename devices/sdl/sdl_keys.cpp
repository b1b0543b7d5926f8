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

// The make code of each key sent with the 224 prefix; 0 for any other key.
std::uint8_t extended_make_code(SDL_Scancode scancode) {
    switch (scancode) {
        case SDL_SCANCODE_INSERT: return INSERT_MAKE_CODE;
        case SDL_SCANCODE_HOME: return HOME_MAKE_CODE;
        case SDL_SCANCODE_PAGEUP: return PAGE_UP_MAKE_CODE;
        case SDL_SCANCODE_DELETE: return DELETE_MAKE_CODE;
        case SDL_SCANCODE_END: return END_MAKE_CODE;
        case SDL_SCANCODE_PAGEDOWN: return PAGE_DOWN_MAKE_CODE;
        case SDL_SCANCODE_RIGHT: return KEY_RIGHT.make;
        case SDL_SCANCODE_LEFT: return KEY_LEFT.make;
        case SDL_SCANCODE_DOWN: return KEY_DOWN.make;
        case SDL_SCANCODE_UP: return KEY_UP.make;
        case SDL_SCANCODE_KP_DIVIDE: return KEYPAD_DIVIDE_MAKE_CODE;
        case SDL_SCANCODE_KP_ENTER: return ENTER_MAKE_CODE;
        case SDL_SCANCODE_PRINTSCREEN: return PRINT_SCREEN_MAKE_CODE;
        case SDL_SCANCODE_APPLICATION: return MENU_MAKE_CODE;
        case SDL_SCANCODE_RCTRL: return CTRL_MAKE_CODE;
        case SDL_SCANCODE_RALT: return ALT_MAKE_CODE;
        case SDL_SCANCODE_LGUI: return LEFT_WINDOWS_MAKE_CODE;
        case SDL_SCANCODE_RGUI: return RIGHT_WINDOWS_MAKE_CODE;
        default: return 0;
    }
}

std::uint8_t plain_make_code(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return make_code_for_letter(static_cast<char>('a' + (scancode - SDL_SCANCODE_A)));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_NONUSBACKSLASH)
        return MAKE_CODES_FROM_30[scancode - SDL_SCANCODE_1];
    switch (scancode) {
        case SDL_SCANCODE_LCTRL: return CTRL_MAKE_CODE;
        case SDL_SCANCODE_LSHIFT: return 42;
        case SDL_SCANCODE_LALT: return ALT_MAKE_CODE;
        case SDL_SCANCODE_RSHIFT: return 54;
        default: return 0;
    }
}

}  // namespace

std::optional<Key> pc_key_for_sdl(SDL_Scancode scancode, SDL_Keycode keycode) {
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return key_for_make_code(make_code_for_letter(static_cast<char>(keycode)));
    if (const std::uint8_t make = extended_make_code(scancode)) return extended_key_for_make_code(make);
    std::uint8_t make = plain_make_code(scancode);
    if (make == 0) return std::nullopt;
    return key_for_make_code(make);
}

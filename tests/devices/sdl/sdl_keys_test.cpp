/*
 * Checks how an SDL key event, given as physical place (scancode) plus what the layout types there
 * (keycode), becomes a PC key. Each table row holds both inputs and the make code, 224-prefix flag
 * and character expected of pc_key_for_sdl. One test walks the table; the other checks that keys
 * with no PC counterpart come back as an empty optional.
 */
#include <gtest/gtest.h>

#include "devices/keyboard/keyboard_host.h"
#include "devices/sdl/sdl_keys.h"

namespace {

struct KeyCase {
    const char* what;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    // Not unique on its own: keypad 4 and the left arrow both have make 75, and only `extended`
    // tells them apart.
    int make;
    bool extended;
    // Either a character code, such as 27 for Escape, or one of the two TYPES_ constants for a key
    // that types no character.
    int character;
};

// Short names keep the character column of the table narrow.
constexpr int SCAN = TYPES_SCAN_CODE;
constexpr int NONE = TYPES_NOTHING;

// The rows pin which input wins. A letter keycode decides first: SDLK_y gives make 21 from the Y
// place and from the Z place alike, and SDLK_m gives 50 even from the semicolon's place. With any
// other keycode the scancode decides: the 1 key typing an ampersand is still make 2 and '1'.
const KeyCase KEY_CASES[] = {
    // Letters follow the layout: the key that types y is Y wherever it sits.
    {"Y on a US layout", SDL_SCANCODE_Y, SDLK_y, 21, false, 'y'},
    {"Y on a German layout", SDL_SCANCODE_Z, SDLK_y, 21, false, 'y'},
    {"Z on a German layout", SDL_SCANCODE_Y, SDLK_z, 44, false, 'z'},
    {"Q on a French layout", SDL_SCANCODE_A, SDLK_q, 16, false, 'q'},
    {"A on a French layout", SDL_SCANCODE_Q, SDLK_a, 30, false, 'a'},
    {"P", SDL_SCANCODE_P, SDLK_p, 25, false, 'p'},
    {"N", SDL_SCANCODE_N, SDLK_n, 49, false, 'n'},
    // A key in a letter's place that types no letter keeps its place.
    {"comma in M's place", SDL_SCANCODE_M, SDLK_COMMA, 50, false, 'm'},
    // Everything else by position.
    {"semicolon in its US place", SDL_SCANCODE_SEMICOLON, SDLK_m, 50, false, 'm'},
    {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 1, false, 27},
    {"1", SDL_SCANCODE_1, SDLK_AMPERSAND, 2, false, '1'},
    {"0", SDL_SCANCODE_0, SDLK_0, 11, false, '0'},
    {"minus", SDL_SCANCODE_MINUS, SDLK_MINUS, 12, false, '-'},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 14, false, 8},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, 15, false, 9},
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, 28, false, 13},
    {"grave", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 41, false, '`'},
    {"backslash", SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, 43, false, '\\'},
    {"slash", SDL_SCANCODE_SLASH, SDLK_SLASH, 53, false, '/'},
    {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, 57, false, ' '},
    {"Caps Lock", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, 58, false, NONE},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, 59, false, SCAN},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, 68, false, SCAN},
    {"F12", SDL_SCANCODE_F12, SDLK_F12, 88, false, SCAN},
    {"left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 42, false, NONE},
    {"right Shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 54, false, NONE},
    {"left Ctrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, 29, false, NONE},
    {"left Alt", SDL_SCANCODE_LALT, SDLK_LALT, 56, false, NONE},
    {"keypad 4", SDL_SCANCODE_KP_4, SDLK_KP_4, 75, false, SCAN},
    {"keypad 8", SDL_SCANCODE_KP_8, SDLK_KP_8, 72, false, SCAN},
    {"keypad plus", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 78, false, '+'},
    {"keypad star", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, 55, false, '*'},
    {"102nd key", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, 86, false, NONE},
    // The separate cursor block and the right-hand modifiers send 224 first.
    {"left arrow", SDL_SCANCODE_LEFT, SDLK_LEFT, 75, true, SCAN},
    {"right arrow", SDL_SCANCODE_RIGHT, SDLK_RIGHT, 77, true, SCAN},
    {"up arrow", SDL_SCANCODE_UP, SDLK_UP, 72, true, SCAN},
    {"down arrow", SDL_SCANCODE_DOWN, SDLK_DOWN, 80, true, SCAN},
    {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, 82, true, SCAN},
    {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, 83, true, SCAN},
    {"Home", SDL_SCANCODE_HOME, SDLK_HOME, 71, true, SCAN},
    {"End", SDL_SCANCODE_END, SDLK_END, 79, true, SCAN},
    {"Page Up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 73, true, SCAN},
    {"Page Down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 81, true, SCAN},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 28, true, 13},
    {"keypad slash", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, 53, true, '/'},
    {"right Ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, 29, true, NONE},
    {"right Alt", SDL_SCANCODE_RALT, SDLK_RALT, 56, true, NONE},
};

TEST(SdlKeys, TranslatesEachKeyToItsPcKey) {
    for (const KeyCase& c : KEY_CASES) {
        // Names the row in a failure message, since the checks below print only numbers.
        SCOPED_TRACE(c.what);
        std::optional<Key> key = pc_key_for_sdl(c.scancode, c.keycode);
        // Must come before the dereferences below, which are undefined on an empty optional. A
        // failure here ends the whole test, so later rows go unchecked.
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(key->make, c.make);
        EXPECT_EQ(key->extended, c.extended);
        EXPECT_EQ(key->character, c.character);
    }
}

// An empty optional is the only sign that a key is left out. F13 marks the edge of the function
// keys: F12 is still translated, to make 88.
TEST(SdlKeys, KeysThePcKeyboardLacksAreLeftOut) {
    EXPECT_FALSE(pc_key_for_sdl(SDL_SCANCODE_F13, SDLK_F13).has_value());
    EXPECT_FALSE(pc_key_for_sdl(SDL_SCANCODE_PAUSE, SDLK_PAUSE).has_value());
    EXPECT_FALSE(pc_key_for_sdl(SDL_SCANCODE_MUTE, SDLK_MUTE).has_value());
}

}  // namespace

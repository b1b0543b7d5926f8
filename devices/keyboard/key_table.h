#pragma once
#include <optional>
#include <string_view>

#include "devices/keyboard/keyboard_host.h"

// The keys of the US PC keyboard by set-1 make code, as the hosts feed them.
// Codes 1-127 without the 224 prefix.
Key key_for_make_code(std::uint8_t make);

// The extended (224-prefixed) keys of the US PC keyboard by make code: the
// cursor block (arrows, Insert, Home, PageUp, Delete, End, PageDown) types
// its scan code, the keypad's Enter and / type their characters, and Print
// Screen, the menu key, right Ctrl, right Alt and the two Windows keys type
// nothing. No value for a code no extended key sends.
std::optional<Key> extended_key_for_make_code(std::uint8_t make);

// The extended (224-prefixed) keys of the cursor block.
constexpr Key KEY_UP{72, true, TYPES_SCAN_CODE};
constexpr Key KEY_LEFT{75, true, TYPES_SCAN_CODE};
constexpr Key KEY_RIGHT{77, true, TYPES_SCAN_CODE};
constexpr Key KEY_DOWN{80, true, TYPES_SCAN_CODE};

// Make codes the hosts treat apart: Enter (and the keypad's, with the
// prefix), Alt (left, and right with the prefix) and F11; and those of the
// keys the scripts name.
constexpr std::uint8_t ESC_MAKE_CODE = 1;
constexpr std::uint8_t ENTER_MAKE_CODE = 28;
constexpr std::uint8_t SPACE_MAKE_CODE = 57;
constexpr std::uint8_t ALT_MAKE_CODE = 56;
constexpr std::uint8_t F11_MAKE_CODE = 87;

// The extended keys without an arrow's name above.
constexpr std::uint8_t INSERT_MAKE_CODE = 82;
constexpr std::uint8_t HOME_MAKE_CODE = 71;
constexpr std::uint8_t PAGE_UP_MAKE_CODE = 73;
constexpr std::uint8_t DELETE_MAKE_CODE = 83;
constexpr std::uint8_t END_MAKE_CODE = 79;
constexpr std::uint8_t PAGE_DOWN_MAKE_CODE = 81;
constexpr std::uint8_t KEYPAD_DIVIDE_MAKE_CODE = 53;
constexpr std::uint8_t PRINT_SCREEN_MAKE_CODE = 55;
constexpr std::uint8_t MENU_MAKE_CODE = 93;
constexpr std::uint8_t CTRL_MAKE_CODE = 29;
constexpr std::uint8_t LEFT_WINDOWS_MAKE_CODE = 91;
constexpr std::uint8_t RIGHT_WINDOWS_MAKE_CODE = 92;

// Script names: left right up down enter esc space, a-z, 0-9, f1-f12, or a
// decimal scan code 1-127.
std::optional<Key> key_for_name(std::string_view name);

// The make code of the key labelled with a letter (a-z) on a US keyboard.
std::uint8_t make_code_for_letter(char letter);

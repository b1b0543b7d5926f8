#pragma once
#include <optional>
#include <string_view>

#include "devices/keyboard/keyboard_host.h"

// The keys of the US PC keyboard by set-1 make code, as every host feeds them.
// Codes 1-127 without the 224 prefix.
Key key_for_make_code(std::uint8_t make);

// The extended (224-prefixed) keys of the cursor block.
constexpr Key KEY_UP{72, true, TYPES_SCAN_CODE};
constexpr Key KEY_LEFT{75, true, TYPES_SCAN_CODE};
constexpr Key KEY_RIGHT{77, true, TYPES_SCAN_CODE};
constexpr Key KEY_DOWN{80, true, TYPES_SCAN_CODE};

// Make codes the hosts treat apart: Enter (and the keypad's, with the
// prefix), Alt (left, and right with the prefix) and F11.
constexpr std::uint8_t ENTER_MAKE_CODE = 28;
constexpr std::uint8_t ALT_MAKE_CODE = 56;
constexpr std::uint8_t F11_MAKE_CODE = 87;

// Script names: left right up down enter esc space, a-z, 0-9, f1-f12, or a
// decimal scan code 1-127.
std::optional<Key> key_for_name(std::string_view name);

// The make code of the key labelled with a letter (a-z) on a US keyboard.
std::uint8_t make_code_for_letter(char letter);

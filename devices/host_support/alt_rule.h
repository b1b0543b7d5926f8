#pragma once
#include <cstdint>

// F11 and Alt+Enter belong to the host (window <-> full screen), yet Alt is also a
// key of the game. A lone Alt press is held back: Alt+Enter toggles full
// screen and neither key reaches the game; another key going down while Alt
// is held delivers the Alt press first, then that key; Alt released alone
// delivers its press and its release at that moment. Enter while an Alt
// already delivered is held is the host's too. F11 is the host's alone. Keys
// are the host's codes, below HOST_KEY_COUNT; the rule only needs to know
// which are Alt, which are Enter and which is F11.

enum class KeyKind : std::uint8_t { alt, enter, full_screen, other };

struct AltRule {
    enum class State : std::uint8_t { idle, held_back, used_by_host, delivered } state = State::idle;
    int alt = 0;  // the Alt key in question, when not idle
};

enum class KeyAction : std::uint8_t { press, release, toggle_full_screen };
struct KeyStep {
    KeyAction action;
    int key;  // for press and release
};

// At most two steps for each key event.
struct KeySteps {
    KeyStep step[2];
    int count = 0;
};

// What a key going down or up means for the game and the host. Keys not
// mentioned in the steps are swallowed; the caller swallows their release too.
KeySteps alt_rule_key_down(AltRule& rule, int key, KeyKind kind);
KeySteps alt_rule_key_up(AltRule& rule, int key, KeyKind kind);

// The window lost focus: whatever was held back is forgotten (the game never
// saw it), and every key is released.
void alt_rule_reset(AltRule& rule);

// The rule with the keys the host took for itself, whose releases the game
// must not see either.
constexpr int HOST_KEY_COUNT = 512;
struct HostKeys {
    AltRule alt;
    bool swallowed[HOST_KEY_COUNT];
};
KeySteps host_key_down(HostKeys& keys, int key, KeyKind kind);
KeySteps host_key_up(HostKeys& keys, int key, KeyKind kind);
// Focus lost: nothing is held back or swallowed any more (the caller lets go
// of the keys it pressed).
void host_keys_reset(HostKeys& keys);

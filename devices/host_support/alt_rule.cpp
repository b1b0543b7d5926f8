/*
 * Turns the host's key events into at most two steps for the caller to carry out in order. The
 * host_ functions wrap the Alt state machine and remember which keys the game never saw go down,
 * so that their releases are dropped before reaching it.
 */
#include "devices/host_support/alt_rule.h"

namespace {

void add(KeySteps& steps, KeyAction action, int key) { steps.step[steps.count++] = KeyStep{action, key}; }

}  // namespace

KeySteps alt_rule_key_down(AltRule& rule, int key, KeyKind kind) {
    using State = AltRule::State;
    KeySteps steps;
    // From held_back the Alt becomes the host's, so its release will be silent. An Alt already
    // delivered stays so, because the game still needs its release.
    if (kind == KeyKind::enter && rule.state != State::idle) {
        if (rule.state == State::held_back) rule.state = State::used_by_host;
        add(steps, KeyAction::toggle_full_screen, 0);
        return steps;
    }
    // After Alt+Enter the game has not seen the Alt either, so a following X gives press Alt,
    // press X, and the Alt's later release is delivered.
    if (rule.state == State::held_back || rule.state == State::used_by_host) {
        // Another key (a second Alt too): the Alt press goes first.
        add(steps, KeyAction::press, rule.alt);
        add(steps, KeyAction::press, key);
        rule.state = State::delivered;
        return steps;
    }
    if (kind == KeyKind::alt && rule.state == State::idle) {
        rule.state = State::held_back;
        rule.alt = key;
        return steps;
    }
    add(steps, KeyAction::press, key);
    return steps;
}

KeySteps alt_rule_key_up(AltRule& rule, int key, KeyKind kind) {
    using State = AltRule::State;
    KeySteps steps;
    // Only the Alt that started the state ends it; the other Alt's release passes through as a
    // plain key.
    if (kind == KeyKind::alt && key == rule.alt && rule.state != State::idle) {
        const State was = rule.state;
        rule.state = State::idle;
        if (was == State::held_back) add(steps, KeyAction::press, key);
        if (was != State::used_by_host) add(steps, KeyAction::release, key);
        return steps;
    }
    add(steps, KeyAction::release, key);
    return steps;
}

void alt_rule_reset(AltRule& rule) { rule = AltRule{}; }

KeySteps host_key_down(HostKeys& keys, int key, KeyKind kind) {
    if (kind == KeyKind::full_screen) {
        keys.swallowed[key] = true;
        KeySteps steps;
        add(steps, KeyAction::toggle_full_screen, 0);
        return steps;
    }
    const KeySteps steps = alt_rule_key_down(keys.alt, key, kind);
    bool reaches_game = false;
    for (int i = 0; i < steps.count; ++i)
        reaches_game |= steps.step[i].action == KeyAction::press && steps.step[i].key == key;
    // A held-back Alt also yields no press, but must not be swallowed: its release has to reach
    // alt_rule_key_up, which resets the state.
    if (!reaches_game && kind != KeyKind::alt) keys.swallowed[key] = true;
    return steps;
}

KeySteps host_key_up(HostKeys& keys, int key, KeyKind kind) {
    if (keys.swallowed[key]) {
        keys.swallowed[key] = false;
        return KeySteps{};
    }
    return alt_rule_key_up(keys.alt, key, kind);
}

void host_keys_reset(HostKeys& keys) { keys = HostKeys{}; }

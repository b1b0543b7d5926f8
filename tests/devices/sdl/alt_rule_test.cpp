#include "devices/sdl/alt_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keys by letter: A is Alt, B a second Alt, E Enter, X and Y other keys.
// A case is a run of events ("+A" down, "-A" up) and what the game and the
// host see: "+A" a press delivered, "-A" a release, "F" full screen toggled.
struct Case {
    const char* name;
    std::vector<std::string> events;
    std::string seen;
};

KeyKind kind(char key) {
    if (key == 'A' || key == 'B') return KeyKind::alt;
    if (key == 'E') return KeyKind::enter;
    return KeyKind::other;
}

std::string run(const std::vector<std::string>& events) {
    AltRule rule;
    std::string seen;
    for (const std::string& event : events) {
        if (event == "focus lost") {
            alt_rule_reset(rule);
            seen += "| ";
            continue;
        }
        const char key = event[1];
        KeySteps steps =
            event[0] == '+' ? alt_rule_key_down(rule, key, kind(key)) : alt_rule_key_up(rule, key, kind(key));
        for (int i = 0; i < steps.count; ++i) {
            switch (steps.step[i].action) {
                case KeyAction::press: seen += std::string("+") + static_cast<char>(steps.step[i].key) + " "; break;
                case KeyAction::release: seen += std::string("-") + static_cast<char>(steps.step[i].key) + " "; break;
                case KeyAction::toggle_full_screen: seen += "F "; break;
            }
        }
    }
    return seen;
}

const Case CASES[] = {
    {"other keys pass at once", {"+X", "-X", "+E", "-E"}, "+X -X +E -E "},
    {"a lone Alt is held back until it is released", {"+A", "-A"}, "+A -A "},
    {"Alt+Enter is the host's, neither key reaches the game", {"+A", "+E", "-E", "-A"}, "F -E "},
    {"Alt+Enter twice toggles twice", {"+A", "+E", "-E", "+E", "-E", "-A"}, "F -E F -E "},
    {"another key delivers the Alt press first", {"+A", "+X", "-X", "-A"}, "+A +X -X -A "},
    {"Enter after Alt+X is still the host's", {"+A", "+X", "+E", "-E", "-X", "-A"}, "+A +X F -E -X -A "},
    {"a key after Alt+Enter delivers Alt, then the key", {"+A", "+E", "-E", "+X", "-X", "-A"}, "F -E +A +X -X -A "},
    {"a second Alt counts as another key", {"+A", "+B", "-B", "-A"}, "+A +B -B -A "},
    {"a key held before Alt", {"+X", "+A", "-X", "-A"}, "+X -X +A -A "},
    {"focus lost forgets a held-back Alt", {"+A", "focus lost", "-A", "+X"}, "| -A +X "},
};

TEST(AltRule, EachRunOfKeysReachesTheGameAsTheRuleSays) {
    for (const Case& c : CASES) EXPECT_EQ(run(c.events), c.seen) << c.name;
}

}  // namespace

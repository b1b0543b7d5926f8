/*
 * Plays runs of key events through the Alt rule, alone or with the host's keys, and compares what
 * comes out with an expected text. Each event goes to a key-down or key-up function, which answers
 * with a list of steps; these are written out in order into one string. The state is made new for
 * each run, so the rows of the tables do not affect one another.
 */
#include "devices/host_support/alt_rule.h"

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
    if (key == 'F') return KeyKind::full_screen;
    return KeyKind::other;
}

// The events through the Alt rule alone, or with the host's swallowed keys
// (F is F11).
enum class Through { alt_rule, host_keys };

std::string run(const std::vector<std::string>& events, Through through = Through::alt_rule) {
    AltRule rule;
    HostKeys keys{};
    std::string seen;
    for (const std::string& event : events) {
        // Tested before the characters are picked apart, as this text would otherwise pass for the
        // release of a key 'o'.
        if (event == "focus lost") {
            alt_rule_reset(rule);
            host_keys_reset(keys);
            seen += "| ";
            continue;
        }
        const char key = event[1];
        const bool down = event[0] == '+';
        KeySteps steps;
        if (through == Through::host_keys)
            steps = down ? host_key_down(keys, key, kind(key)) : host_key_up(keys, key, kind(key));
        else
            steps = down ? alt_rule_key_down(rule, key, kind(key)) : alt_rule_key_up(rule, key, kind(key));
        // One event can give no step or several: a lone Alt gives none when pressed, then a press
        // and a release together when let go. Each step's text ends in a space, so the expected
        // texts do too.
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

// In the Alt+Enter row, +A gives nothing, +E gives F, and -E passes through, as the rule alone
// does not hold back Enter's release. The final -A gives nothing, since the game was never told of
// the press.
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

// Here Alt+Enter gives F alone, because Enter's release is dropped along with its press. Losing
// focus clears that memory, so in the last row the release of F passes like any other key's.
const Case HOST_CASES[] = {
    {"F11 is the host's, its release too", {"+F", "-F", "+X", "-X"}, "F +X -X "},
    {"F11 leaves a held-back Alt waiting", {"+A", "+F", "-F", "-A"}, "F +A -A "},
    {"the release of Enter after Alt+Enter is swallowed", {"+A", "+E", "-E", "-A"}, "F "},
    {"after Alt+Enter, Enter alone reaches the game", {"+A", "+E", "-E", "-A", "+E", "-E"}, "F +E -E "},
    {"focus lost forgets what was swallowed", {"+F", "focus lost", "-F", "+X"}, "F | -F +X "},
};

TEST(HostKeys, TheHostsKeysAndTheirReleasesNeverReachTheGame) {
    for (const Case& c : HOST_CASES) EXPECT_EQ(run(c.events, Through::host_keys), c.seen) << c.name;
}

}  // namespace

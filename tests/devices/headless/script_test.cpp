/*
 * Turns script text held in memory into timed events, and checks the errors that bad text gives.
 * parse_script fills a Script or returns false with a message; next_script_event then hands out
 * one event a call, a ScriptReader keeping the place, until it returns false. The first argument,
 * "s", is the name the messages begin with.
 */
#include "devices/headless/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ScriptTest, TimesAndKeyEvents) {
    Script script;
    std::string error;
    ASSERT_TRUE(
        parse_script("s", "# start\n\nat 1.5\ntap enter  # menu\nwait 2\npress LEFT\nstate\nrelease 75\nshot a.png\n",
                     script, error))
        << error;
    std::vector<ScriptEvent> events;
    ScriptReader reader;
    for (ScriptEvent event; next_script_event(script, reader, event);) events.push_back(event);
    // Tap gives two events, a press and a release, while at and wait give none and only move the
    // time. The indexes below rely on this count, hence an ASSERT.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].time, seconds_to_counts(1.5));
    EXPECT_EQ(events[0].action, ScriptAction::press);
    EXPECT_EQ(events[0].key.make, 28);
    EXPECT_EQ(events[1].time, seconds_to_counts(1.6));
    EXPECT_EQ(events[1].action, ScriptAction::release);
    // A tap takes 0.2 s: pressed at 1.5, released at 1.6, and the script goes on at 1.7, to which
    // wait adds 2. The two times are converted apart because 3.7 converted once could round
    // differently.
    EXPECT_EQ(events[2].time, seconds_to_counts(1.7) + seconds_to_counts(2.0));
    EXPECT_TRUE(events[2].key.extended);
    EXPECT_EQ(events[3].action, ScriptAction::state);
    EXPECT_FALSE(events[4].key.extended);  // a scan code in decimal
    // Lines count from 1, blank and comment lines included.
    EXPECT_EQ(events[4].line, 8);
    EXPECT_EQ(events[5].action, ScriptAction::shot);
    EXPECT_EQ(events[5].file, "a.png");
    EXPECT_EQ(script.end_time, events[4].time);
    EXPECT_EQ(script.first_state_line, 7);
    EXPECT_TRUE(script.shots);
}

TEST(ScriptTest, BadLinesNameTheFileTheLineAndTheFault) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"at 1\nbounce\n", "s:2: unknown word 'bounce'"},
        {"press\n", "s:1: 'press' needs a key"},
        {"tap shift\n", "s:1: 'shift' is not a key"},
        {"press 128\n", "s:1: '128' is not a key"},
        {"at 5\nat 4\n", "s:2: time goes back"},
        // The times as the script wrote them, not as the binary fractions they are kept in.
        {"at 45.85\nat 45.82\n", "s:2: time goes back from 45.85 s to 45.82 s"},
        {"at 45\nwait 0.85\nat 45.82\n", "s:3: time goes back from 45.85 s to 45.82 s"},
        {"at 1\ntap a\nat 1.1\n", "s:3: time goes back from 1.2 s to 1.1 s"},
        {"at 2.50\nat 2.4999\n", "s:2: time goes back from 2.50 s to 2.4999 s"},
        // A time too long says how long a time may be.
        {"wait 700000\n", "s:1: '700000' is past a week: 'wait' takes at most 604800 seconds"},
        {"at 604800.5\n", "s:1: '604800.5' is past a week: 'at' takes at most 604800 seconds"},
        {"at 1e400\n", "s:1: '1e400' is past a week: 'at' takes at most 604800 seconds"},
        {"wait -1\n", "s:1: '-1' is not a time in seconds"},
        {"at soon\n", "s:1: 'soon' is not a time in seconds"},
        {"at nan\n", "s:1: 'nan' is not a time in seconds"},
        {"state now\n", "s:1: 'state' takes nothing after it"},
        {"tap a b\n", "s:1: too many words after 'tap'"},
        {"shot /no/such/folder/x.png\n", "s:1: cannot write '/no/such/folder/x.png'"},
    };
    for (const Case& c : cases) {
        Script script;
        std::string error;
        EXPECT_FALSE(parse_script("s", c.text, script, error)) << c.text;
        // Only the start must match, so an entry may leave out the end of a message, such as the
        // times or the system's reason.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
    }
}

}  // namespace

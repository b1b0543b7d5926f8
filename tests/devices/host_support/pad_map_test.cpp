/*
 * Checks the way from a game pad to key edges: which key an input stands for, when a stick axis
 * counts as pushed, and when a press or release is reported. Each pad has a PadHolds with its own
 * state, while one KeyHolds is shared by the pads and the keyboard. An edge comes out only when a
 * key gets its first holder or loses its last, so most tests are sequences whose rows depend on
 * the ones before.
 */
#include "devices/host_support/pad_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/keyboard/key_table.h"

namespace {

// Edges written as "+77e" (extended make code 77 down) or "-28" (28 up).
std::string text_of(const KeyEdges& edges) {
    std::string text;
    for (int i = 0; i < edges.count; ++i) {
        // The space goes in front of every edge but the first, so no edges at all give an empty
        // text, which the tables below use for "nothing changed".
        if (!text.empty()) text += ' ';
        text += edges.edge[i].down ? '+' : '-';
        text += std::to_string(edges.edge[i].key.make);
        if (edges.edge[i].key.extended) text += 'e';
    }
    return text;
}

TEST(PadMap, EachInputStandsForItsKey) {
    struct Case {
        PadInput input;
        Key key;
    };
    const Case cases[] = {
        {PadInput::dpad_up, KEY_UP},           {PadInput::dpad_down, KEY_DOWN},
        {PadInput::dpad_left, KEY_LEFT},       {PadInput::dpad_right, KEY_RIGHT},
        {PadInput::stick_up, KEY_UP},          {PadInput::stick_down, KEY_DOWN},
        {PadInput::stick_left, KEY_LEFT},      {PadInput::stick_right, KEY_RIGHT},
        {PadInput::a, Key{28, false, 13}},     {PadInput::b, Key{49, false, 'n'}},
        {PadInput::y, Key{21, false, 'y'}},    {PadInput::start, Key{25, false, 'p'}},
        {PadInput::back, Key{16, false, 'q'}},
    };
    // An input added to the enumeration without a row here makes the sizes differ and stops the
    // test.
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(PAD_INPUT_COUNT));
    for (const Case& c : cases) {
        const Key key = key_for_pad_input(c.input);
        SCOPED_TRACE(static_cast<int>(c.input));
        EXPECT_EQ(key.make, c.key.make);
        EXPECT_EQ(key.extended, c.key.extended);
        EXPECT_EQ(key.character, c.key.character);
    }
}

// One axis moved through a run of values, as a percentage of the travel;
// each row says which direction the axis holds after it.
TEST(PadMap, StickDeadZoneWithHysteresis) {
    struct Step {
        int percent;
        int held;
    };
    // Resting and drifting; past half the travel; held down to 35 %; the same
    // the other way; straight across, the other way at once.
    const Step steps[] = {
        {0, 0},   {20, 0},    {-20, 0},   //
        {49, 0},  {51, 1},                //
        {40, 1},  {36, 1},    {30, 0},    //
        {-49, 0}, {-51, -1},  {-40, -1},  //
        {-30, 0},                         //
        {100, 1}, {-100, -1}, {0, 0},     //
    };
    // The direction is carried from row to row, so the order of the rows matters: 40 % holds after
    // 51 %, but from rest it would not be enough, as 49 % is not.
    int held = 0;
    for (const Step& step : steps) {
        // Full travel the negative way is given as -32768, the lowest signed 16-bit value, so that
        // the extreme end of the axis is tried and not just a scaled percentage.
        const int value = step.percent == -100 ? -32768 : step.percent * STICK_TRAVEL / 100;
        held = stick_direction(held, value);
        EXPECT_EQ(held, step.held) << "at " << step.percent << " %";
    }
}

// Both limits belong to the state already held: a value equal to STICK_PRESS_PAST does not yet
// press, and one equal to STICK_RELEASE_BELOW does not yet release. One step further changes the
// direction, and the negative side mirrors this.
TEST(PadMap, StickThresholdsAtTheirExactValues) {
    struct Case {
        int held, value, now;
    };
    const Case cases[] = {
        {0, STICK_PRESS_PAST, 0},
        {0, STICK_PRESS_PAST + 1, 1},
        {0, -STICK_PRESS_PAST, 0},
        {0, -STICK_PRESS_PAST - 1, -1},
        {1, STICK_RELEASE_BELOW, 1},
        {1, STICK_RELEASE_BELOW - 1, 0},
        {-1, -STICK_RELEASE_BELOW, -1},
        {-1, -STICK_RELEASE_BELOW + 1, 0},
        {0, -32768, -1},
        {0, 32767, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(stick_direction(c.held, c.value), c.now) << c.held << " then " << c.value;
}

TEST(PadMap, AKeyHeldTwiceGoesDownOnceAndUpWithItsLastHolder) {
    KeyHolds holds{};
    EXPECT_TRUE(hold_key(holds, KEY_LEFT));   // the keyboard
    EXPECT_FALSE(hold_key(holds, KEY_LEFT));  // the pad
    EXPECT_FALSE(let_go_key(holds, KEY_LEFT));
    EXPECT_TRUE(let_go_key(holds, KEY_LEFT));
    EXPECT_FALSE(let_go_key(holds, KEY_LEFT));  // held by nobody: nothing more
    // Shows that the spare release above left the count at none; had it gone below, this press
    // would not count as the first.
    EXPECT_TRUE(hold_key(holds, KEY_LEFT));
}

TEST(PadMap, ExtendedAndPlainKeysOfOneMakeCodeAreHeldApart) {
    KeyHolds holds{};
    const Key keypad_4 = key_for_make_code(75);  // the keypad's 4 shares Left's make code
    EXPECT_TRUE(hold_key(holds, KEY_LEFT));
    // A first hold although Left is down already, because the holds are told apart by the extended
    // flag as well as by the make code.
    EXPECT_TRUE(hold_key(holds, keypad_4));
    EXPECT_TRUE(let_go_key(holds, KEY_LEFT));
    EXPECT_TRUE(let_go_key(holds, keypad_4));
}

// A run of pad changes, with the keyboard holding Left from the start; each
// row says which keys went down or up.
TEST(PadMap, PadChangesAsKeyEdges) {
    KeyHolds holds{};
    // This hold outlasts the pad's: when the stick goes left, Left gets a second holder and no
    // "+75e" appears, and unplugging takes that holder away without a "-75e".
    ASSERT_TRUE(hold_key(holds, KEY_LEFT));
    PadHolds pad{};
    // One more than half the travel, just enough to push the stick from rest, as the "stick down"
    // row shows.
    const int half = STICK_TRAVEL / 2 + 1;
    struct Step {
        const char* what;
        // A plain function pointer, so the lambdas below can capture nothing and get the pad and
        // the holds as arguments. They can still use half because it is a constant.
        KeyEdges (*apply)(PadHolds&, KeyHolds&);
        const char* edges;
    };
    const Step steps[] = {
        {"A down", [](PadHolds& p, KeyHolds& h) { return pad_input_changed(p, h, PadInput::a, true); }, "+28"},
        {"A down again", [](PadHolds& p, KeyHolds& h) { return pad_input_changed(p, h, PadInput::a, true); }, ""},
        {"A up", [](PadHolds& p, KeyHolds& h) { return pad_input_changed(p, h, PadInput::a, false); }, "-28"},
        {"D-pad right", [](PadHolds& p, KeyHolds& h) { return pad_input_changed(p, h, PadInput::dpad_right, true); },
         "+77e"},
        {"stick right as well", [](PadHolds& p, KeyHolds& h) { return pad_stick_moved(p, h, StickAxis::x, half); }, ""},
        {"D-pad let go", [](PadHolds& p, KeyHolds& h) { return pad_input_changed(p, h, PadInput::dpad_right, false); },
         ""},
        {"stick across to the left",
         [](PadHolds& p, KeyHolds& h) { return pad_stick_moved(p, h, StickAxis::x, -half); },
         "-77e"},  // Left is still held on the keyboard
        {"stick down", [](PadHolds& p, KeyHolds& h) { return pad_stick_moved(p, h, StickAxis::y, half); }, "+80e"},
        {"Start and Back",
         [](PadHolds& p, KeyHolds& h) {
             // Two changes are joined into one list, Start's edge first. Taking back.edge[0]
             // relies on Back's key having no other holder at this point, so that its press does
             // give an edge.
             KeyEdges e = pad_input_changed(p, h, PadInput::start, true);
             KeyEdges back = pad_input_changed(p, h, PadInput::back, true);
             e.edge[e.count++] = back.edge[0];
             return e;
         },
         "+25 +16"},
        {"unplugged", [](PadHolds& p, KeyHolds& h) { return pad_let_go(p, h); }, "-80e -25 -16"},
        {"the keyboard lets go of Left",
         [](PadHolds&, KeyHolds& h) {
             // The keyboard's release goes straight to the shared holds, with no pad involved, so
             // the edge is built by hand. It appears because the keyboard is by now the last
             // holder of Left.
             return let_go_key(h, KEY_LEFT) ? KeyEdges{1, {KeyEdge{KEY_LEFT, false}}} : KeyEdges{};
         },
         "-75e"},
    };
    // All rows work on the same pad and holds, so moving, adding or removing one changes what the
    // later rows should expect.
    for (const Step& step : steps) EXPECT_EQ(text_of(step.apply(pad, holds)), step.edges) << step.what;
    // Letting go of the pad also puts both stick axes back to rest, so a later push starts from no
    // direction held.
    EXPECT_EQ(pad.stick_x, 0);
    EXPECT_EQ(pad.stick_y, 0);
}

// The first pad's D-pad presses Left, and the second pad's stick only adds a holder. Letting go of
// the first pad leaves one holder and gives no edge; centring the second stick removes it and
// gives "-75e".
TEST(PadMap, TwoPadsHoldingOneKeyReleaseItWithTheLast) {
    KeyHolds holds{};
    PadHolds first{}, second{};
    EXPECT_EQ(text_of(pad_input_changed(first, holds, PadInput::dpad_left, true)), "+75e");
    EXPECT_EQ(text_of(pad_stick_moved(second, holds, StickAxis::x, -STICK_TRAVEL)), "");
    EXPECT_EQ(text_of(pad_let_go(first, holds)), "");
    EXPECT_EQ(text_of(pad_stick_moved(second, holds, StickAxis::x, 0)), "-75e");
}

}  // namespace

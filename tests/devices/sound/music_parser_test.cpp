/*
 * Checks the reader that turns music strings into queue entries of frequency and ticks. Most tests
 * go through read_all, which calls read_music_note until the string ends and hands the settings
 * back, so that a test can read one string after another as a program would. Expected values are
 * worked out for pitch, length, carried settings and the place and wording of each refusal.
 * Nothing is played here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/sound/music_parser.h"
#include "devices/sound/sound_host.h"

namespace {

// Every entry a string queues, read from `state` on; `state` is left as the
// string leaves it.
std::vector<NoteEntry> read_all(const std::string& text, MusicState& state) {
    // The reader works on its own settings, so they must be copied back at the end for the caller
    // to see them.
    MusicReader reader{text, 0, state};
    std::vector<NoteEntry> entries;
    MusicNote note;
    MusicStep step;
    // A step of `note` can carry more than one entry: a note that is not legato may be followed by
    // its rest. The loop also stops on an error, which the check after it reports with the
    // reader's text.
    while ((step = read_music_note(reader, note)) == MusicStep::note)
        for (int i = 0; i < note.count; ++i) entries.push_back(note.entries[i]);
    EXPECT_EQ(step, MusicStep::end) << text << ": " << (reader.problem ? reader.problem : "");
    state = reader.state;
    return entries;
}

// A rest would show up as a 0 in this list, so comparing it with a tune's pitches also proves that
// the tune has no rests.
std::vector<std::uint16_t> frequencies(const std::vector<NoteEntry>& entries) {
    std::vector<std::uint16_t> hz;
    for (const NoteEntry& e : entries) hz.push_back(e.frequency);
    return hz;
}

// A tune with two expected lengths. They differ only for strings that do not set ML themselves and
// so depend on what was read before: 6 ticks normally, 7 once legato is on.
struct Tune {
    const char* text;
    std::vector<std::uint16_t> hz;
    std::uint16_t ticks_before_legato, ticks_after_legato;
};

// clang-format off
const Tune GAME_TUNES[] = {
    {"MBT255O2L64GDAC", {392, 294, 440, 262}, 6, 7},
    {"MBMLO3T180L32CEG", {523, 659, 784}, 24, 24},
    {"MBT255O1L64ABCD", {220, 247, 131, 147}, 6, 7},
    {"MBT255O2L64BBGD", {494, 494, 392, 294}, 6, 7},
    {"MFMLO2T230L16BDO1F", {494, 294, 175}, 39, 39},
};
// clang-format on

void expect_tune(const Tune& tune, MusicState state, std::uint16_t ticks) {
    // `state` is this function's own copy, so one tune's settings do not leak into the next one
    // checked.
    std::vector<NoteEntry> entries = read_all(tune.text, state);
    EXPECT_EQ(frequencies(entries), tune.hz) << tune.text;
    for (const NoteEntry& e : entries) EXPECT_EQ(e.ticks, ticks) << tune.text;
}

}  // namespace

TEST(MusicStrings, GameTunesBeforeAnyLegatoString) {
    for (const Tune& tune : GAME_TUNES) expect_tune(tune, MusicState{}, tune.ticks_before_legato);
}

TEST(MusicStrings, GameTunesAfterTheExtraBallOrBallLostString) {
    // Each game tune sets its own tempo, octave and length, so legato is the one setting from
    // these strings that can still change its notes.
    for (const char* legato_string : {"MBMLO3T180L32CEG", "MFMLO2T230L16BDO1F"}) {
        MusicState state;
        read_all(legato_string, state);
        EXPECT_TRUE(state.legato);
        for (const Tune& tune : GAME_TUNES) expect_tune(tune, state, tune.ticks_after_legato);
    }
}

TEST(MusicStrings, SettingsCarryFromOneStringToTheNext) {
    MusicState state;
    EXPECT_EQ(state.tempo, 120);
    EXPECT_EQ(state.note_length, 4);
    EXPECT_EQ(state.octave, 4);
    EXPECT_FALSE(state.legato);
    EXPECT_FALSE(state.background);
    read_all("MBMLO3T180L32", state);
    // Octave 3, tempo 180, length 32 and legato all come from the string before, which queued no
    // note itself.
    std::vector<NoteEntry> entries = read_all("C", state);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].frequency, 523);
    EXPECT_EQ(entries[0].ticks, 24);
    EXPECT_TRUE(state.background);
    // MF ends background play but leaves legato on: the two M settings are independent.
    read_all("MF", state);
    EXPECT_FALSE(state.background);
    EXPECT_TRUE(state.legato);
}

TEST(MusicStrings, EitherCaseAndBlanksBetweenCommands) {
    MusicState a, b;
    std::vector<NoteEntry> plain = read_all("MBT255O2L64GDAC", a);
    std::vector<NoteEntry> loose = read_all(" mb t255\to2 L 64 g d\ta c ", b);
    // Equal sizes are required before the loop indexes both lists together.
    ASSERT_EQ(plain.size(), loose.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(plain[i].frequency, loose[i].frequency);
        EXPECT_EQ(plain[i].ticks, loose[i].ticks);
    }
    EXPECT_TRUE(b.background);
}

TEST(MusicStrings, OctaveSixValuesShiftedWithTheLastBitRoundingUp) {
    const char letters[] = "CDEFGAB";
    const int octave_6[] = {4186, 4699, 5274, 5588, 6272, 7040, 7902};
    for (int i = 0; i < 7; ++i)
        for (int octave = 0; octave <= 6; ++octave) {
            // Each octave down halves the value, and adding half the divisor first rounds to the
            // nearest. B in octave 2 is (7902 + 8) >> 4 = 494, where a bare shift would give 493.
            // Octave 6 is taken as it is, since a shift by -1 is undefined.
            int shift = 6 - octave;
            int rounded = shift == 0 ? octave_6[i] : (octave_6[i] + (1 << (shift - 1))) >> shift;
            EXPECT_EQ(note_frequency(letters[i], octave), rounded) << letters[i] << octave;
        }
    struct Named {
        char letter;
        int octave;
        int hz;
    };
    // Fixed values, so that the formula above is not the only witness.
    for (Named n : {Named{'A', 2, 440}, Named{'C', 2, 262}, Named{'C', 0, 65}, Named{'B', 6, 7902}, Named{'F', 1, 175},
                    Named{'B', 1, 247}, Named{'C', 1, 131}})
        EXPECT_EQ(note_frequency(n.letter, n.octave), n.hz) << n.letter << n.octave;
}

// The rows agree with units of 96000 / (tempo * length), of which 7/8 sound and 1/8 rests unless
// legato, and 1.5 ticks to a unit, each step rounded down. T120L4 gives 200 units: 175 make 262
// ticks and 25 make 37. T255L64 gives 5 units: 4 make 6 ticks, and the rest rounds to nothing.
TEST(MusicStrings, DurationsInUnitsAndTicks) {
    struct Case {
        const char* text;
        std::vector<std::uint16_t> ticks;
    };
    // clang-format off
    const Case cases[] = {
        {"T120L4C", {262, 37}},       // 200 units: 175 sound, 25 rest
        {"MLT120L4C", {300}},         // a quarter at 120: 300 ticks, about 0.515 s
        {"T255L64C", {6}},            // 5 units: 4 sound, no rest
        {"MLT255L64C", {7}},
        {"T32L1C", {3937, 562}},      // 3000 units: the longest note
        {"T255L1C", {493, 70}},       // 376 units
        {"MLO0T32L1C", {4500}},
    };
    // clang-format on
    for (const Case& c : cases) {
        MusicState state;
        std::vector<NoteEntry> entries = read_all(c.text, state);
        std::vector<std::uint16_t> ticks;
        for (const NoteEntry& e : entries) ticks.push_back(e.ticks);
        EXPECT_EQ(ticks, c.ticks) << c.text;
        if (entries.size() == 2) {
            EXPECT_EQ(entries[1].frequency, 0) << c.text;
        }
    }
    EXPECT_EQ(ticks_for_units(1), 1);
    // Ticks are held in 16 bits; longer times stay at the largest value instead of wrapping round
    // to a short note.
    EXPECT_EQ(ticks_for_units(43690), 65535);
    EXPECT_EQ(ticks_for_units(43691), 65535);  // 65536 would not fit
    EXPECT_EQ(ticks_for_units(60000), 65535);
}

TEST(MusicStrings, RejectsWhatTheSpeakerDoesNotPlay) {
    struct Case {
        const char* text;
        // Where the reader puts the blame: on the command letter when its number is missing or out
        // of range (the O at 6 in the first row), on the mark itself when it follows a note (the #
        // at 1 in C#).
        std::size_t at;
        const char* problem;
    };
    const Case cases[] = {
        {"MBT255O7L64G", 6, "O needs an octave of 0 to 6"},
        {"T31C", 0, "T needs a tempo of 32 to 255"},
        {"T256C", 0, "T needs a tempo of 32 to 255"},
        {"T99999999999C", 0, "T needs a tempo of 32 to 255"},
        {"CT", 1, "T needs a tempo of 32 to 255"},
        {"L0C", 0, "L needs a length of 1 to 64"},
        {"L65C", 0, "L needs a length of 1 to 64"},
        {"MNC", 0, "M must be followed by B, F or L"},
        {"CM", 1, "M must be followed by B, F or L"},
        {"C#", 1, "sharps and flats are not played"},
        {"GC-", 2, "sharps and flats are not played"},
        {"C8", 1, "a number may follow only T, O or L"},
        {"C.", 1, "dotted notes are not played"},
        {"N40", 0, "numbered notes are not played"},
        {"P4", 0, "rests are not played"},
        {"O2>C", 2, "octave steps are not played"},
        {"CDX", 2, "not a command this speaker plays"},
    };
    for (const Case& c : cases) {
        MusicReader reader{c.text, 0, MusicState{}};
        MusicNote note;
        MusicStep step;
        // Notes ahead of the fault may be handed out first; only the last step counts here.
        while ((step = read_music_note(reader, note)) == MusicStep::note) {
        }
        ASSERT_EQ(step, MusicStep::error) << c.text;
        EXPECT_EQ(reader.problem_at, c.at) << c.text;
        EXPECT_STREQ(reader.problem, c.problem) << c.text;
    }
}

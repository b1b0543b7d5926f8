// The music strings: M B / M F / M L, T n, O n, L n and the note letters A to
// G, in either case, with blanks and tabs between commands.
#include "devices/sound/music_parser.h"

#include <algorithm>

namespace {

// Octave 6 in equal temperament, rounded to whole hertz: C, C#, D, ... B.
constexpr std::uint16_t OCTAVE_6[12] = {4186, 4435, 4699, 4978, 5274, 5588, 5920, 6272, 6645, 7040, 7459, 7902};
// Semitone of each letter A to G above C.
constexpr int SEMITONE[7] = {9, 11, 0, 2, 4, 5, 7};

// A quarter note at tempo 1 would last 24000 units, a whole note 96000.
constexpr int UNITS_PER_WHOLE_AT_TEMPO_1 = 96000;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool blank(char c) { return c == ' ' || c == '\t'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// Picks the message for a character that starts no command. Digits are tested first, since a stray
// number usually means a misplaced argument.
const char* unknown_command(char command) {
    if (digit(command)) return "a number may follow only T, O or L";
    switch (command) {
        case '#':
        case '+':
        case '-': return "sharps and flats are not played";
        case '.': return "dotted notes are not played";
        case 'N': return "numbered notes are not played";
        case 'P':
        case 'R': return "rests are not played";
        case '<':
        case '>': return "octave steps are not played";
        default: return "not a command this speaker plays";
    }
}

// Records what stopped the reader and where; the settings already read stay changed in `state`.
MusicStep fail(MusicReader& reader, std::size_t at, const char* problem) {
    reader.problem = problem;
    reader.problem_at = at;
    return MusicStep::error;
}

// Reads the decimal number after a command letter into `value`; false when
// there is none or it lies outside low..high.
bool read_number(MusicReader& reader, int low, int high, int& value) {
    while (reader.pos < reader.text.size() && blank(reader.text[reader.pos])) ++reader.pos;
    // `value` is written only on success, so a failed T, O or L leaves the old setting in place.
    if (reader.pos == reader.text.size() || !digit(reader.text[reader.pos])) return false;
    long number = 0;
    while (reader.pos < reader.text.size() && digit(reader.text[reader.pos])) {
        // The cap keeps a long run of digits from overflowing, yet stays above every `high` in
        // use, so such a number is still refused.
        number = std::min(number * 10 + (reader.text[reader.pos] - '0'), 100000L);
        ++reader.pos;
    }
    if (number < low || number > high) return false;
    value = static_cast<int>(number);
    return true;
}

// At tempo 120 and length 4 a note has 96000 / 480 = 200 units. Legato makes that one entry of 300
// ticks; otherwise it is a tone of 175 units (262 ticks) and a silence of 25 (37 ticks).
void make_note(const MusicState& state, char letter, MusicNote& note) {
    std::uint16_t frequency = note_frequency(letter, state.octave);
    int units = UNITS_PER_WHOLE_AT_TEMPO_1 / (state.tempo * state.note_length);
    if (state.legato) {
        note.entries[0] = {frequency, ticks_for_units(units)};
        note.count = 1;
        return;
    }
    note.entries[0] = {frequency, ticks_for_units(std::max(1, 7 * units / 8))};
    note.count = 1;
    // The shortest note, tempo 255 and length 64, has 5 units: an eighth of that is 0, so no
    // silence is queued.
    if (units / 8 > 0) note.entries[note.count++] = {0, ticks_for_units(units / 8)};
}

}  // namespace

// Halves the octave 6 frequency once per octave down and rounds by the last bit shifted out: C in
// octave 4 is 4186 >> 2 = 1046, plus 1, so 1047. `letter` must be upper case A to G, as it indexes
// the table unchecked.
std::uint16_t note_frequency(char letter, int octave) {
    int value = OCTAVE_6[SEMITONE[letter - 'A']];
    int shift = 6 - octave;
    // Octave 6 must return here, because the rounding below would shift by -1.
    if (shift == 0) return static_cast<std::uint16_t>(value);
    int round_up = (value >> (shift - 1)) & 1;
    return static_cast<std::uint16_t>((value >> shift) + round_up);
}

// One and a half ticks per unit, rounded down and held to what the 16-bit field can store.
std::uint16_t ticks_for_units(int units) { return static_cast<std::uint16_t>(std::min(units + units / 2, 65535)); }

// Each call goes on from `reader.pos`, which is left just past the note letter, so calling until
// something other than `note` comes back walks the whole text. Settings read on the way apply to
// the notes after them.
MusicStep read_music_note(MusicReader& reader, MusicNote& note) {
    MusicState& state = reader.state;
    while (reader.pos < reader.text.size()) {
        // Kept because `pos` moves on at once, and an error should point at the command letter,
        // not its argument.
        std::size_t at = reader.pos;
        char command = upper(reader.text[reader.pos++]);
        if (blank(command)) continue;
        if (command >= 'A' && command <= 'G') {
            make_note(state, command, note);
            return MusicStep::note;
        }
        switch (command) {
            case 'M': {
                // At the end of the text the '\0' matches no mode, so a lone M fails like a wrong
                // letter. Unlike a number, the mode must follow its command without blanks.
                char mode = reader.pos < reader.text.size() ? upper(reader.text[reader.pos]) : '\0';
                if (mode == 'B')
                    state.background = true;
                else if (mode == 'F')
                    state.background = false;
                else if (mode == 'L')
                    state.legato = true;
                else
                    return fail(reader, at, "M must be followed by B, F or L");
                ++reader.pos;
                break;
            }
            case 'T':
                if (!read_number(reader, 32, 255, state.tempo)) return fail(reader, at, "T needs a tempo of 32 to 255");
                break;
            case 'O':
                if (!read_number(reader, 0, 6, state.octave)) return fail(reader, at, "O needs an octave of 0 to 6");
                break;
            case 'L':
                if (!read_number(reader, 1, 64, state.note_length))
                    return fail(reader, at, "L needs a length of 1 to 64");
                break;
            default: return fail(reader, at, unknown_command(command));
        }
    }
    return MusicStep::end;
}

// Music strings (the input, cut at newlines, played one after another)
// against a model of the speaker's rules written apart from the parser. The
// parser must accept and refuse exactly what the model does, at the same
// place; accepted strings are played and what is left in the queue must be
// the model's last notes, never more than 38 waiting. A refused string is only
// read (play_music would stop the program), and reading it queues nothing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "devices/headless/headless_host.h"
#include "devices/sound/music_parser.h"
#include "devices/sound/note_queue.h"
#include "devices/sound/sound.h"
#include "devices/sound/sound_host.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

struct Model {
    int tempo = 120, length = 4, octave = 4;
    bool legato = false, background = false;
};

// Equal temperament from A = 440 Hz, octave 6 rounded to whole hertz, lower
// octaves halved with the half rounding up.
std::uint16_t model_frequency(char letter, int octave) {
    static const int SEMITONE_ABOVE_A[7] = {0, 2, -9, -7, -5, -4, -2};
    double octave_6 = 440.0 * std::pow(2.0, 4.0 + SEMITONE_ABOVE_A[letter - 'A'] / 12.0);
    double hz = std::floor(octave_6 + 0.5) / static_cast<double>(1 << (6 - octave));
    return static_cast<std::uint16_t>(std::floor(hz + 0.5));
}

// A sound tick is two thirds of a unit's count: ticks are units times 1.5.
std::uint16_t model_ticks(int units) {
    return static_cast<std::uint16_t>(units * 3 / 2 > 65535 ? 65535 : units * 3 / 2);
}

// Reads `text` with the model's rules; false with the 0-based place of the
// first thing not played. `entries` gets what the notes queue.
bool model_read(std::string_view text, Model& m, std::vector<NoteEntry>& entries, std::size_t& bad_at) {
    std::size_t i = 0;
    auto number = [&](int low, int high, int& value) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i == text.size() || text[i] < '0' || text[i] > '9') return false;
        long long n = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            if (n < 1000000) n = n * 10 + (text[i] - '0');
        if (n < low || n > high) return false;
        value = static_cast<int>(n);
        return true;
    };
    while (i < text.size()) {
        std::size_t at = i;
        char c = text[i++];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c == ' ' || c == '\t') continue;
        if (c >= 'A' && c <= 'G') {
            int units = 96000 / (m.tempo * m.length);
            std::uint16_t hz = model_frequency(c, m.octave);
            if (m.legato) {
                entries.push_back({hz, model_ticks(units)});
            } else {
                entries.push_back({hz, model_ticks(7 * units / 8 > 0 ? 7 * units / 8 : 1)});
                if (units / 8 > 0) entries.push_back({0, model_ticks(units / 8)});
            }
            continue;
        }
        bool ok = false;
        if (c == 'M' && i < text.size()) {
            char mode = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 32) : text[i];
            ok = mode == 'B' || mode == 'F' || mode == 'L';
            if (mode == 'B') m.background = true;
            if (mode == 'F') m.background = false;
            if (mode == 'L') m.legato = true;
            ++i;
        } else if (c == 'T') {
            ok = number(32, 255, m.tempo);
        } else if (c == 'O') {
            ok = number(0, 6, m.octave);
        } else if (c == 'L') {
            ok = number(1, 64, m.length);
        }
        if (!ok) {
            bad_at = at;
            return false;
        }
    }
    return true;
}

bool same(const NoteEntry& a, const NoteEntry& b) { return a.frequency == b.frequency && a.ticks == b.ticks; }

bool same_view(const NoteQueueView& a, const NoteQueueView& b) {
    if (a.count != b.count || a.sounding != b.sounding || a.ticks_left != b.ticks_left) return false;
    if (a.sounding && !same(a.now, b.now)) return false;
    for (int i = 0; i < a.count; ++i)
        if (!same(a.waiting[i], b.waiting[i])) return false;
    return true;
}

MusicState as_state(const Model& m) {
    MusicState s;
    s.tempo = m.tempo;
    s.note_length = m.length;
    s.octave = m.octave;
    s.legato = m.legato;
    s.background = m.background;
    return s;
}

}  // namespace

// libFuzzer calls this by its own name.
extern "C" int LLVMFuzzerTestOneInput(  // NOLINT(readability-identifier-naming)
    const std::uint8_t* data, std::size_t size) {
    HeadlessOptions options;
    options.exit_process = false;
    std::string error;
    if (!headless_start(options, Script{"f", "", INT64_MAX, 0, false}, error)) std::abort();
    Model model;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    for (int strings = 0; strings < 8 && !input.empty(); ++strings) {
        std::size_t cut = input.find('\n');
        std::string_view text = input.substr(0, cut);
        input.remove_prefix(cut == std::string_view::npos ? input.size() : cut + 1);

        Model after = model;
        std::vector<NoteEntry> expected;
        std::size_t bad_at = 0;
        bool playable = model_read(text, after, expected, bad_at);

        // The parser, note by note, on the model's settings before the string.
        NoteQueueView before = note_queue_view();
        MusicReader reader{text, 0, as_state(model)};
        MusicNote note;
        MusicStep step;
        std::size_t produced = 0;
        while ((step = read_music_note(reader, note)) == MusicStep::note) {
            for (int i = 0; i < note.count; ++i, ++produced)
                check(produced < expected.size() && same(note.entries[i], expected[produced]));
        }
        check(same_view(before, note_queue_view()));
        if (!playable) {
            check(step == MusicStep::error && reader.problem && reader.problem_at == bad_at);
            continue;
        }
        check(step == MusicStep::end && produced == expected.size());
        check(reader.state.tempo == after.tempo && reader.state.note_length == after.length &&
              reader.state.octave == after.octave && reader.state.legato == after.legato &&
              reader.state.background == after.background);

        sound_stop();
        play_music(text);
        model = after;
        NoteQueueView q = note_queue_view();
        check(q.count >= 0 && q.count <= NOTE_QUEUE_CAPACITY);
        auto total = static_cast<int>(expected.size());
        check(q.count <= total);
        for (int i = 0; i < q.count; ++i)
            check(same(q.waiting[i], expected[static_cast<std::size_t>(total - q.count + i)]));
        if (q.sounding) {
            check(q.count < total);
            const NoteEntry& now = expected[static_cast<std::size_t>(total - q.count - 1)];
            check(same(q.now, now) && q.ticks_left <= now.ticks);
        }
        if (!model.background) check(note_queue_foreground_done());
    }
    sound_stop();
    return 0;
}

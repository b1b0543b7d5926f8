// play_music: reads a music string, queues its notes for the player and waits
// where the PC's tone generator would.
#include "devices/sound/sound_host.h"

#include <cstdio>

#include "devices/host.h"
#include "devices/sound/note_queue.h"
#include "devices/sound/speaker.h"

namespace {

MusicState music;

// Reads the whole string on a copy of the settings first, so a string with
// anything the speaker cannot play changes nothing and queues nothing.
bool playable(std::string_view text) {
    MusicReader reader{text, 0, music};
    MusicNote note;
    MusicStep step;
    while ((step = read_music_note(reader, note)) == MusicStep::note) {
    }
    if (step == MusicStep::end) return true;
    std::fprintf(stderr, "play_music: \"%.*s\" not played: %s, at position %zu (\"%.*s\")\n",
                 static_cast<int>(text.size()), text.data(), reader.problem, reader.problem_at + 1,
                 static_cast<int>(text.size() - reader.problem_at), text.data() + reader.problem_at);
    return false;
}

// Appends one entry, waiting for the player to take one while 38 wait. A
// full queue starts the player, or it would never make room.
void append(NoteEntry entry) {
    while (!note_queue_append(entry)) {
        note_queue_start();
        if (note_queue_append(entry)) return;
        host_wait_for_player();
    }
}

}  // namespace

void play_music(std::string_view text) {
    if (!playable(text)) return;
    MusicReader reader{text, 0, music};
    MusicNote note;
    while (read_music_note(reader, note) == MusicStep::note)
        for (int i = 0; i < note.count; ++i) append(note.entries[i]);
    music = reader.state;
    note_queue_start();
    if (music.background) return;
    while (!note_queue_foreground_done()) host_wait_for_player();
}

const MusicState& music_state() { return music; }

void sound_reset() {
    music = MusicState{};
    speaker_reset();
}

void sound_stop() { note_queue_clear(); }

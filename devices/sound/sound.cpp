// play_music: reads a music string, queues its notes for the player and waits
// where the PC's tone generator would.
#include "devices/sound/sound_host.h"

#include "devices/contract.h"
#include "devices/host.h"
#include "devices/sound/music_parser.h"
#include "devices/sound/note_queue.h"
#include "devices/sound/speaker.h"

namespace {

MusicState music;
void (*wake_player)() = nullptr;

void start_queue() {
    note_queue_start();
    if (wake_player) wake_player();
}

// Reads the whole string on a copy of the settings first, so that a string
// with anything the speaker cannot play stops the program before any of it
// is queued. The game's tunes are its own constants: such a string is a fault
// in the program, as a bad path string is.
void require_playable(std::string_view text) {
    MusicReader reader{text, 0, music};
    MusicNote note;
    MusicStep step;
    while ((step = read_music_note(reader, note)) == MusicStep::note) {
    }
    if (step == MusicStep::end) return;
    contract_fault("play_music: \"%.*s\" not played: %s, at position %zu (\"%.*s\")", static_cast<int>(text.size()),
                   text.data(), reader.problem, reader.problem_at + 1,
                   static_cast<int>(text.size() - reader.problem_at), text.data() + reader.problem_at);
}

// Appends one entry, waiting for the player to take one while 38 wait. A
// full queue starts the player, or it would never make room.
void append(NoteEntry entry) {
    while (!note_queue_append(entry)) {
        start_queue();
        if (note_queue_append(entry)) return;
        host_wait_for_player();
    }
}

}  // namespace

void play_music(std::string_view text) {
    require_playable(text);
    MusicReader reader{text, 0, music};
    MusicNote note;
    while (read_music_note(reader, note) == MusicStep::note)
        for (int i = 0; i < note.count; ++i) append(note.entries[i]);
    music = reader.state;
    start_queue();
    if (music.background) return;
    while (!note_queue_foreground_done()) host_wait_for_player();
}

void sound_reset() {
    music = MusicState{};
    speaker_reset();
}

void sound_stop() { note_queue_clear(); }

void sound_set_wake_player(void (*wake)()) { wake_player = wake; }

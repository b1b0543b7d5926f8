#pragma once
#include <string_view>

#include "devices/music_parser.h"

// The tone generator: music strings queued for the PC-speaker player.
void play_music(std::string_view text);

// The settings the music strings have made so far.
const MusicState& music_state();

// Back to the state at program start: default settings, nothing queued, the
// speaker silent and its clock at zero. For hosts starting a run, and tests.
void sound_reset();

// At program end: what is queued is dropped and the speaker falls silent.
void sound_stop();

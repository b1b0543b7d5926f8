#pragma once

#include "devices/sound/sound.h"

// The tone generator as hosts and tests run it.

// Back to the state at program start: default settings, nothing queued, the
// speaker silent and its clock at zero. For hosts starting a run, and tests.
void sound_reset();

// At program end: what is queued is dropped and the speaker falls silent.
void sound_stop();

// A host whose player sleeps while nothing is queued or sounding sets this;
// play_music calls it each time it has started the queue, so that the player
// wakes for the notes. None by default.
void sound_set_wake_player(void (*wake)());

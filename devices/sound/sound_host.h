#pragma once

#include "devices/sound/sound.h"

// The tone generator as hosts and tests run it.

// Back to the state at program start: default settings, nothing queued, the
// speaker silent and its clock at zero. For hosts starting a run, and tests.
void sound_reset();

// At program end: what is queued is dropped and the speaker falls silent.
void sound_stop();

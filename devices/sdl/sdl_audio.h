#pragma once

// The speaker on the SDL2 audio device: the device's callback runs the player
// and renders its samples, so tunes keep the device's own clock. When no device
// can be opened (or one stops calling back), the player runs on the system
// clock instead, silently, and says so once on stderr, so no wait can hang.

// Initialises SDL's audio subsystem and starts the player. Does nothing when
// already open.
void sdl_audio_open();

// While the game is suspended (the window lost focus) the device is paused, or
// the silent player sleeps; either way queued notes wait and the speaker's
// clock stands still until the game carries on.
void sdl_audio_suspend(bool suspended);

// At program end: drops what is queued, silences the speaker, stops the player
// and closes the device and the audio subsystem.
void sdl_audio_close();

// For host_wait_for_player: returns once the player has had at least one more
// sound tick. Blocks on a condition, never spins. Opens the audio first if
// sdl_audio_open was never called.
void sdl_audio_wait_for_player();

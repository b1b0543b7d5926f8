#pragma once

#include <cstdint>

// One playback stream on the sound server (PulseAudio, or PipeWire through
// its PulseAudio server), driven through the server's own library: opened
// once and corked while the game is silent, so that neither the server's sink
// nor a thread of ours wakes meanwhile. libpulse's own thread asks the fill
// routine for samples while the stream plays.

// Fills `frames` mono 16-bit samples at `fill_generation`'s request.
using PulseFill = void (*)(void* generation, std::int16_t* samples, int frames);

// Connects to the server and opens the stream, corked. Blocks until both are
// ready or have failed: false when there is no server (nothing is left open).
bool pulse_connect(PulseFill fill);

// Uncorks the stream: the samples it asks for from here on are filled with
// `generation` as the fill routine's first argument, the first of them at once.
void pulse_play(void* generation);

// Corks the stream and drops what it holds, so that the next play starts on
// fresh samples; the fill routine is not called while it is corked.
void pulse_cork();

// False once the server has gone away or the stream has failed.
bool pulse_alive();

// Closes the stream and the connection and stops libpulse's thread.
void pulse_disconnect();

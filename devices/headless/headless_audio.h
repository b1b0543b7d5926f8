#pragma once
#include <cstdint>
#include <string>

// The speaker on the headless host's virtual clock.
// Opens the WAV file (empty path: none) and resets the player. False with a message on failure.
bool headless_audio_open(const std::string& wav_path, std::string& error);
// Runs the player and the synthesis up to virtual time `now` (timer counts since the run started).
void headless_audio_advance(std::int64_t now);
// Completes and closes (keep) or discards the WAV file. False with a message when writing failed.
bool headless_audio_close(bool keep, std::string& error);
// Moves a completed WAV file onto its name. False with a message when it cannot.
bool headless_audio_put_in_place(std::string& error);

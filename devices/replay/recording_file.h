#pragma once
#include <string>

#include "devices/replay/replay_format.h"

// Reads and checks a recording file for replay: it must parse whole and be
// one this game plays alike (`behaviour`). False with the reason, in words
// that follow "cannot replay 'FILE': ".
bool load_recording(const std::string& path, std::uint32_t behaviour, Recording& recording, std::string& reason);

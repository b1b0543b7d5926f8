#pragma once
#include <string_view>

// The tone generator: music strings queued for the PC-speaker player.
void play_music(std::string_view text);

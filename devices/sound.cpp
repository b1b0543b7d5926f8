#include "devices/sound.h"

// Silent until the music player lands.
void play_music(std::string_view) {}

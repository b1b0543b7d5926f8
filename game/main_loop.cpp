/*
 * Shows the title before each game; play_game's return leads back there.
 */
#include "game/main_loop.h"

#include "game/play_loop.h"
#include "screens/title.h"

void main_loop() {
    for (;;) {
        title_screen();
        play_game();
    }
}

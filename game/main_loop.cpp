#include "game/main_loop.h"

#include "input/keys.h"

// Stand-in until the title menu and the play loop land: the start-up drawing
// stays up and keys are taken and dropped.
void main_loop() {
    for (;;) wait_any_key();
}

void play_game() {}

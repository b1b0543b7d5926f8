// Simple stand-ins for the title menu and the in-game prompts, so that the game
// can be played and tested before the real screens are written. The real
// screens replace this whole file.
#include "devices/screen.h"
#include "game/game_state.h"
#include "input/keys.h"
#include "input/pace.h"
#include "playfield/status_bar.h"
#include "screens/prompts.h"
#include "screens/title.h"

namespace {

void wait_for_key_code(int16 code) {
    do {
        flush_keys();
    } while (read_key() != code);
}

}  // namespace

// Stand-in: no menu yet, the game starts at once.
void title_screen() {}

// Stand-in: the one-second hold before a serve, without the banner.
void get_ready() { pace(1.0f, 0); }

// Stand-in: waits for P to be let go, pressed again and let go.
void pause_game() {
    constexpr int16 pause_key = 25, pause_key_released = 25 + 128;
    wait_for_key_code(pause_key_released);
    wait_for_key_code(pause_key);
    wait_for_key_code(pause_key_released);
}

// Stand-in: waits for Y (quit) or N (play on).
bool ask_quit() {
    constexpr int16 yes = 21, no = 49;
    for (;;) {
        flush_keys();
        const int16 key = read_key();
        if (key == yes) return true;
        if (key == no) return false;
    }
}

// Stand-in: waits for any typed key.
void game_over() { wait_any_key(); }

// Stand-in: empties the prompt area and mends the status bar.
void erase_prompt() {
    fill_box(120, 145, 205, 160, BACKGROUND_COLOUR);
    draw_status_bar();
}

// The banners of play: "Get Ready!", "*PAUSED*", "Quit? Y/N" and "GAME OVER",
// all in one small area between the bricks and the paddle. The big text
// spoils the status bar on text row 1, so every banner mends it at once.
#include "screens/prompts.h"

#include "devices/keyboard/keyboard.h"
#include "devices/screen/screen.h"
#include "input/keys.h"
#include "input/pace.h"
#include "input/scan_codes.h"
#include "playfield/images.h"
#include "playfield/status_bar.h"
#include "screens/big_text.h"
#include "state/game_state.h"

namespace {

struct Banner {
    const char* text;
    int16 x, y;
    int16 shadow_colour, face_colour;
};

constexpr Banner GET_READY{"Get Ready!", 123, 150, 32, 15};
constexpr Banner PAUSED{"*PAUSED*", 127, 150, 1, 15};
constexpr Banner QUIT{"Quit? Y/N", 123, 150, 1, 15};
constexpr Banner GAME_OVER{"GAME OVER", 128, 150, 1, 15};

void show_banner(const Banner& banner) {
    draw_big_text(banner.text, banner.x, banner.y, 1.0f, 1.0f, banner.shadow_colour, banner.face_colour);
    draw_status_bar();
}

}  // namespace

void erase_prompt() {
    fill_box(PROMPT_LEFT, PROMPT_TOP, PROMPT_RIGHT, PROMPT_BOTTOM, BACKGROUND_COLOUR);
    draw_status_bar();
}

void wait_key_release() {
    do {
        flush_keys();
    } while (read_key() <= RELEASED_ABOVE);
}

// A second by the clock that keys cannot cut short.
void get_ready() {
    show_banner(GET_READY);
    pace(1.0f, 0);
    erase_prompt();
}

// Any typed key wakes the prompt; only P, held, resumes, once let go.
void pause_game() {
    show_banner(PAUSED);
    for (;;) {
        if (poll_typeahead().length != 0) wait_key_release();
        wait_any_key();
        if (read_key() == SCAN_P) break;
    }
    wait_key_release();
    erase_prompt();
}

bool ask_quit() {
    flush_keys();
    show_banner(QUIT);
    wait_any_key();
    for (;;) {
        flush_keys();
        if (read_key() == SCAN_Y) break;
        if (read_key() == SCAN_N) {
            erase_prompt();
            break;
        }
    }
    return read_key() == SCAN_Y;
}

// A paddle key still held from play must first type once, so that the
// message is not passed over by the key the player was steering with.
void game_over() {
    show_banner(GAME_OVER);
    put_paddle();
    const int16 first = read_key();
    const int16 second = read_key();
    if (first == game.left_key || second == game.right_key) wait_any_key();
    wait_key_release();
    wait_any_key();
}

/*
 * Readies the program before its first title screen; reset_serve precedes make_images, which draws
 * at the positions and sizes it sets.
 */
#include "game/set_up.h"

#include "devices/screen/screen.h"
#include "input/keys.h"
#include "input/scan_codes.h"
#include "playfield/images.h"
#include "playfield/serve.h"
#include "state/game_state.h"

void set_up_program() {
    enter_graphics_mode();
    clear_screen();
    flush_keys();
    reset_serve();
    make_images();
    game.left_key = SCAN_LEFT;
    game.right_key = SCAN_RIGHT;
    game.speed = 4;
}

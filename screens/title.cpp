// The title picture and the main menu: Start Game, Options, Exit, with a
// pulsing outline around the current item and the attract mode after 15
// seconds without Up or Down.
#include "screens/title.h"

#include "devices/clock/clock.h"
#include "devices/process/process.h"
#include "devices/screen/screen.h"
#include "input/keys.h"
#include "input/scan_codes.h"
#include "screens/attract.h"
#include "screens/big_text.h"
#include "screens/menu.h"
#include "screens/options.h"
#include "state/game_state.h"

namespace {

constexpr int16 FRAME_COLOUR = 80;
constexpr int16 OUTSIDE_COLOUR = 111;
constexpr single IDLE_SECONDS = 15.0f;

struct TitleText {
    const char* text;
    int16 x, y;
    single scale_x, scale_y;
    int16 shadow_colour, face_colour;
};

// In painting order: the version and credit lines lie over the title word.
constexpr TitleText TITLE_TEXTS[] = {
    {"PlinkVORT", 14, 30, 4.0f, 10.0f, 46, 5},
    {"vers 1.9", 66, 33, 0.8f, 1.0f, 76, 170},
    {"created by Orvin Kelmaro", 77, 107, 0.9f, 1.0f, 76, 170},
    {"Start Game", 115, 131, MENU_TEXT_SCALE_X, MENU_TEXT_SCALE_Y, MENU_TEXT_SHADOW_COLOUR, MENU_TEXT_FACE_COLOUR},
    {"Options", 125, 148, MENU_TEXT_SCALE_X, MENU_TEXT_SCALE_Y, MENU_TEXT_SHADOW_COLOUR, MENU_TEXT_FACE_COLOUR},
    {"Exit", 138, 165, MENU_TEXT_SCALE_X, MENU_TEXT_SCALE_Y, MENU_TEXT_SHADOW_COLOUR, MENU_TEXT_FACE_COLOUR},
};

constexpr int16 START_GAME_ITEM = 1, OPTIONS_ITEM = 2, EXIT_ITEM = 3;
constexpr MenuBox ITEM_OUTLINES[] = {{0, 0, 0, 0}, {113, 128, 212, 139}, {123, 145, 193, 157}, {136, 162, 177, 173}};
// On the title's own background; the pulse reaches one grey darker than in
// the options.
constexpr MenuLayout TITLE_LAYOUT{ITEM_OUTLINES, EXIT_ITEM, MENU_BACKGROUND_COLOUR, 16};

struct TitleMenu {
    Menu items;
    single idle_start;
};

TitleMenu menu;

// Back to the 80 x 25 text screen.
void shut_down() {
    enter_text_mode();
    clear_screen();
}

[[noreturn]] void leave_program() {
    shut_down();
    flush_keys();
    exit_program(0);
}

}  // namespace

void draw_title() {
    clear_screen();
    fill_region(3, 3, MENU_BACKGROUND_COLOUR, MENU_BACKGROUND_COLOUR);
    for (const auto& t : TITLE_TEXTS)
        draw_big_text(t.text, t.x, t.y, t.scale_x, t.scale_y, t.shadow_colour, t.face_colour);
    set_pixel(10, 10, FRAME_COLOUR);
    draw_path("D100 F70 R160 E70 U100 L300");
    // Everything outside the frame, the big text's scratch row included.
    fill_region(3, 3, OUTSIDE_COLOUR, FRAME_COLOUR);
    menu = TitleMenu{start_menu(TITLE_LAYOUT), read_clock()};
}

TitlePass title_menu_pass() {
    if (clock_elapsed(menu.idle_start, read_clock()) >= IDLE_SECONDS) {
        attract_mode();
        return TitlePass::redraw;
    }
    const int16 k = read_menu_key(menu.items);
    if (k == SCAN_UP || k == SCAN_DOWN) {
        menu.idle_start = read_clock();
        move_item(menu.items, k);
    } else if (k == SCAN_ENTER) {
        if (menu.items.current_item == START_GAME_ITEM) return TitlePass::start_game;
        if (menu.items.current_item == OPTIONS_ITEM) {
            options_screen();
            return TitlePass::redraw;
        }
        leave_program();
    }
    draw_outlines(menu.items);
    return TitlePass::stay;
}

void title_screen() {
    for (;;) {
        draw_title();
        TitlePass pass;
        do {
            pass = title_menu_pass();
        } while (pass == TitlePass::stay);
        if (pass == TitlePass::start_game) return;
    }
}

// The title picture and the main menu: Start Game, Options, Exit, with a
// pulsing outline around the current item and the attract mode after 15
// seconds without Up or Down.
#include "screens/title.h"

#include "devices/clock/clock.h"
#include "devices/process/process.h"
#include "devices/screen/screen.h"
#include "game/game_state.h"
#include "game/set_up.h"
#include "input/keys.h"
#include "input/pace.h"
#include "screens/attract.h"
#include "screens/big_text.h"
#include "screens/options.h"
#include "input/scan_codes.h"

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
    {"Start Game", 115, 131, 1.2f, 1.0f, 138, 14},
    {"Options", 125, 148, 1.2f, 1.0f, 138, 14},
    {"Exit", 138, 165, 1.2f, 1.0f, 138, 14},
};

struct Outline {
    int16 x1, y1, x2, y2;
};

// The highlight outline of each item, index 1 to 3.
constexpr Outline ITEM_OUTLINES[] = {{0, 0, 0, 0}, {113, 128, 212, 139}, {123, 145, 193, 157}, {136, 162, 177, 173}};
constexpr int16 FIRST_ITEM = 1, OPTIONS_ITEM = 2, LAST_ITEM = 3;

struct TitleMenu {
    int16 current_item;
    int16 highlight_colour;
    int16 colour_step;
    single idle_start;
};

TitleMenu menu;

void draw_outline(int16 item, int16 colour) {
    const Outline& o = ITEM_OUTLINES[item];
    draw_box(o.x1, o.y1, o.x2, o.y2, colour);
}

// The current outline in the highlight colour; its neighbours, which may still
// show an earlier highlight, in the background.
void draw_outlines() {
    draw_outline(menu.current_item, menu.highlight_colour);
    if (menu.current_item > FIRST_ITEM) draw_outline(static_cast<int16>(menu.current_item - 1), MENU_BACKGROUND_COLOUR);
    if (menu.current_item < LAST_ITEM) draw_outline(static_cast<int16>(menu.current_item + 1), MENU_BACKGROUND_COLOUR);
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
    menu = TitleMenu{FIRST_ITEM, 17, +1, read_clock()};
}

TitlePass title_menu_pass() {
    if (clock_elapsed(menu.idle_start, read_clock()) >= IDLE_SECONDS) {
        attract_mode();
        return TitlePass::redraw;
    }
    menu.highlight_colour = static_cast<int16>(menu.highlight_colour + menu.colour_step);
    if (menu.highlight_colour == 16 || menu.highlight_colour == 28) menu.colour_step = static_cast<int16>(-menu.colour_step);
    flush_keys();
    pace(0.01f, 2);
    const int16 k = read_key();
    if (k == SCAN_UP) {
        menu.idle_start = read_clock();
        if (menu.current_item > FIRST_ITEM) {
            pace(0.1f, 0);
            --menu.current_item;
        }
    } else if (k == SCAN_DOWN) {
        menu.idle_start = read_clock();
        if (menu.current_item < LAST_ITEM) {
            pace(0.1f, 0);
            ++menu.current_item;
        }
    } else if (k == SCAN_ENTER) {
        if (menu.current_item == FIRST_ITEM) return TitlePass::start_game;
        if (menu.current_item == OPTIONS_ITEM) {
            options_screen();
            return TitlePass::redraw;
        }
        leave_program();
    }
    draw_outlines();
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

// The options screen: the two paddle keys, chosen by pressing them and shown
// as scan codes, and the speed from 1 to 10.
#include "screens/options.h"

#include <algorithm>
#include <string_view>

#include "devices/screen/screen.h"
#include "input/keys.h"
#include "input/pace.h"
#include "input/scan_codes.h"
#include "screens/big_text.h"
#include "screens/menu.h"
#include "state/game_state.h"
#include "state/number_text.h"

namespace {

constexpr int16 RULE_COLOUR = 76;
constexpr int16 MARKER_COLOUR = 4;
// Between a choice and what follows it, with the type-ahead kept empty, so
// that the key that chose does not act again.
constexpr single SETTLE_SECONDS = 0.2f;

constexpr int16 LEFT_KEY_ITEM = 1, RIGHT_KEY_ITEM = 2, SPEED_ITEM = 3, EXIT_ITEM = 4;
constexpr int16 LOWEST_SPEED = 1, HIGHEST_SPEED = 10;

struct OptionsItem {
    std::string_view name;  // the label before its number
    int16 label_x, label_y;
    MenuBox marker;
};

// Index 1 to 4.
constexpr OptionsItem ITEMS[] = {
    {"", 0, 0, {0, 0, 0, 0}},
    {"Left Key: ", 65, 61, {44, 58, 60, 70}},
    {"Right Key: ", 65, 81, {44, 78, 60, 90}},
    {"Speed: ", 65, 101, {44, 98, 60, 110}},
    {"Exit", 68, 121, {0, 0, 0, 0}},
};
constexpr MenuBox ITEM_OUTLINES[] = {
    {0, 0, 0, 0}, {64, 58, 190, 70}, {63, 78, 200, 90}, {63, 98, 163, 110}, {66, 118, 107, 129},
};
constexpr MenuLayout OPTIONS_LAYOUT{ITEM_OUTLINES, EXIT_ITEM, BACKGROUND_COLOUR, 17};

// One visit's menu; the key capture and the speed adjustment pulse the same
// colour.
Menu menu;

void settle() { pace(SETTLE_SECONDS, 0); }

int16 item_value(int16 item) {
    if (item == LEFT_KEY_ITEM) return game.left_key;
    if (item == RIGHT_KEY_ITEM) return game.right_key;
    return game.speed;
}

void draw_label(int16 item, int16 shadow_colour, int16 face_colour) {
    const OptionsItem& it = ITEMS[item];
    char text[32];
    std::size_t length = it.name.copy(text, sizeof text);
    if (item != EXIT_ITEM) {
        // The number keeps its leading blank.
        NumberText number = number_text(item_value(item));
        length += number.view().copy(text + length, sizeof text - length);
    }
    draw_big_text({text, length}, it.label_x, it.label_y, MENU_TEXT_SCALE_X, MENU_TEXT_SCALE_Y, shadow_colour,
                  face_colour);
}

void show_label(int16 item) { draw_label(item, MENU_TEXT_SHADOW_COLOUR, MENU_TEXT_FACE_COLOUR); }
void erase_label(int16 item) { draw_label(item, BACKGROUND_COLOUR, BACKGROUND_COLOUR); }

void fill_marker(int16 item, int16 colour) {
    const MenuBox& r = ITEMS[item].marker;
    fill_box(r.x1, r.y1, r.x2, r.y2, colour);
}

// Reads the probe until a pressed key is seen that may become a paddle key:
// not Enter, not the other paddle's key, not Up or Down, not a release. Enter
// gives up and keeps the key as it was.
int16 choose_key(int16 item, int16 own_key, const int16& other_key) {
    int16 candidate = 0;
    for (;;) {
        const int16 reference = read_key();
        int16 k;
        do {
            draw_outline(menu, item, menu.highlight_colour);
            step_highlight(menu);
            pace_menu();
            k = read_key();
        } while (k == reference);
        // Every test takes a fresh reading.
        const bool not_enter = read_key() != SCAN_ENTER;
        const bool not_other = read_key() != other_key;
        const bool not_up = read_key() != SCAN_UP;
        const bool not_down = read_key() != SCAN_DOWN;
        const bool held = read_key() < RELEASED_ABOVE;
        if (not_enter && not_other && not_up && not_down && held) candidate = read_key();
        if (read_key() == SCAN_ENTER) return own_key;
        if (candidate != 0) return candidate;
    }
}

void capture_key(int16 item) {
    int16& own_key = item == LEFT_KEY_ITEM ? game.left_key : game.right_key;
    const int16& other_key = item == LEFT_KEY_ITEM ? game.right_key : game.left_key;
    flush_keys();
    settle();
    fill_marker(item, MARKER_COLOUR);
    const int16 candidate = choose_key(item, own_key, other_key);
    if (candidate != own_key) {
        erase_label(item);
        own_key = candidate;
        show_label(item);
    }
    settle();
    fill_marker(item, BACKGROUND_COLOUR);
}

void change_speed(int16 change) {
    erase_label(SPEED_ITEM);
    game.speed = std::clamp<int16>(static_cast<int16>(game.speed + change), LOWEST_SPEED, HIGHEST_SPEED);
    show_label(SPEED_ITEM);
    settle();
}

// The paddle keys as they are now lower and raise the speed; Enter ends.
void adjust_speed() {
    flush_keys();
    settle();
    fill_marker(SPEED_ITEM, MARKER_COLOUR);
    for (;;) {
        flush_keys();
        if (read_key() == game.left_key) change_speed(-1);
        if (read_key() == game.right_key) change_speed(+1);
        if (read_key() == SCAN_ENTER) break;
        draw_outline(menu, SPEED_ITEM, menu.highlight_colour);
        step_highlight(menu);
        pace_menu();
    }
    settle();
    fill_marker(SPEED_ITEM, BACKGROUND_COLOUR);
}

void draw_options() {
    clear_screen();
    fill_box(0, 30, 320, 170, BACKGROUND_COLOUR);
    draw_line(0, 29, 320, 29, RULE_COLOUR);
    draw_line(0, 171, 320, 171, RULE_COLOUR);
    draw_big_text("OPTIONS", 120, 15, MENU_TEXT_SCALE_X, MENU_TEXT_SCALE_Y, MENU_TEXT_SHADOW_COLOUR,
                  MENU_TEXT_FACE_COLOUR);
    for (int16 item = LEFT_KEY_ITEM; item <= EXIT_ITEM; ++item) show_label(item);
}

}  // namespace

void options_screen() {
    draw_options();
    menu = start_menu(OPTIONS_LAYOUT);
    settle();
    flush_keys();
    for (;;) {
        const int16 k = read_menu_key(menu);
        if (k == SCAN_UP || k == SCAN_DOWN) {
            move_item(menu, k);
        } else if (k == SCAN_ENTER) {
            if (menu.current_item == SPEED_ITEM) {
                adjust_speed();
            } else if (menu.current_item == EXIT_ITEM) {
                settle();
                flush_keys();
                return;
            } else {
                capture_key(menu.current_item);
            }
        }
        draw_outlines(menu);
    }
}

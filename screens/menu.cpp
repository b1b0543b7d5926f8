/*
 * Keeps the state of a vertical menu and draws its pulsing outline. A caller makes a Menu with
 * start_menu, then on each pass reads a key through read_menu_key, which also steps the colour,
 * hands Up or Down to move_item and repaints with draw_outlines. The limits that differ between
 * menus come from the layout.
 */
#include "screens/menu.h"

#include "devices/screen/screen.h"
#include "input/keys.h"
#include "input/pace.h"
#include "input/scan_codes.h"

namespace {

constexpr int16 FIRST_ITEM = 1;
constexpr int16 FIRST_HIGHLIGHT = 17;
constexpr int16 BRIGHTEST_HIGHLIGHT = 28;
constexpr single PASS_SECONDS = 0.01f;
constexpr int16 PASS_EVERY = 2;
constexpr single ITEM_STEP_SECONDS = 0.1f;

}  // namespace

// Keeps a pointer to the layout, which must outlive the menu.
Menu start_menu(const MenuLayout& layout) { return Menu{&layout, FIRST_ITEM, FIRST_HIGHLIGHT, +1}; }

void draw_outline(const Menu& menu, int16 item, int16 colour) {
    const MenuBox& o = menu.layout->outlines[item];
    draw_box(o.x1, o.y1, o.x2, o.y2, colour);
}

void draw_outlines(const Menu& menu) {
    const int16 background = menu.layout->background_colour;
    draw_outline(menu, menu.current_item, menu.highlight_colour);
    // Two neighbours are enough because move_item goes one item at a time.
    if (menu.current_item > FIRST_ITEM) draw_outline(menu, static_cast<int16>(menu.current_item - 1), background);
    if (menu.current_item < menu.layout->last_item)
        draw_outline(menu, static_cast<int16>(menu.current_item + 1), background);
}

void step_highlight(Menu& menu) {
    menu.highlight_colour = static_cast<int16>(menu.highlight_colour + menu.colour_step);
    // Turns at either end: 27 steps to 28, and the next step goes back to 27. The test is for
    // equality, so the colour must start within the range and move by ones.
    if (menu.highlight_colour == menu.layout->darkest_highlight || menu.highlight_colour == BRIGHTEST_HIGHLIGHT)
        menu.colour_step = static_cast<int16>(-menu.colour_step);
}

void pace_menu() { pace(PASS_SECONDS, PASS_EVERY); }

int16 read_menu_key(Menu& menu) {
    step_highlight(menu);
    flush_keys();
    pace_menu();
    return read_key();
}

void move_item(Menu& menu, int16 key) {
    if (key == SCAN_UP) {
        if (menu.current_item > FIRST_ITEM) {
            pace(ITEM_STEP_SECONDS, 0);
            --menu.current_item;
        }
    } else if (key == SCAN_DOWN) {
        if (menu.current_item < menu.layout->last_item) {
            pace(ITEM_STEP_SECONDS, 0);
            ++menu.current_item;
        }
    }
}

#pragma once
#include "devices/numeric_types.h"

// What the title menu and the options menu share: items one above the other,
// numbered from 1, an outline around the current one that pulses through the
// greys, and Up and Down to move between them.

// The lettering of the items.
constexpr int16 MENU_TEXT_SHADOW_COLOUR = 138;
constexpr int16 MENU_TEXT_FACE_COLOUR = 14;
constexpr single MENU_TEXT_SCALE_X = 1.2f, MENU_TEXT_SCALE_Y = 1.0f;

struct MenuBox {
    int16 x1, y1, x2, y2;
};

// What tells one menu from another.
struct MenuLayout {
    const MenuBox* outlines;  // by item, from 1; index 0 unused
    int16 last_item;
    int16 background_colour;  // the outlines of the other items are drawn in it
    int16 darkest_highlight;  // the pulse turns back here and at its brightest
};

struct Menu {
    const MenuLayout* layout;
    int16 current_item;
    int16 highlight_colour;
    int16 colour_step;
};

Menu start_menu(const MenuLayout& layout);  // item 1 current, the highlight at 17 and rising
void draw_outline(const Menu& menu, int16 item, int16 colour);
// The current outline in the highlight colour; its neighbours, which may still
// show an earlier highlight, in the background.
void draw_outlines(const Menu& menu);
void step_highlight(Menu& menu);  // one step of the pulse
void pace_menu();                 // a hundredth of a second, every other call
// One pass: the pulse steps, typed keys are dropped, the pace is kept, and the
// probe's reading is returned.
int16 read_menu_key(Menu& menu);
// Up or Down: after a tenth of a second, the item above or below becomes
// current, if there is one. Any other key changes nothing.
void move_item(Menu& menu, int16 key);

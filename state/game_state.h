#pragma once
#include "devices/numeric_types.h"
#include "devices/screen/screen.h"

// Colours with fixed roles everywhere.
constexpr int16 BACKGROUND_COLOUR = 198;       // playfield, empty cells, free space
constexpr int16 WALL_COLOUR = 3;               // walls and status bar
constexpr int16 MENU_BACKGROUND_COLOUR = 200;  // title screen

constexpr int BRICK_CELLS = 180;  // 12 rows of 15

// Every module-level variable of the game, in one record that all routines
// read and write directly. Zero-filled at program start.
struct GameState {
    int16 bricks_left;
    single ball_x, ball_y;
    single ball_dx, ball_dy;
    int16 ball_radius;
    int16 paddle_x, paddle_y;
    int16 paddle_step;
    int16 paddle_half_width;
    int16 paddle_half_height;
    int16 balls;
    int32 score;
    int16 right_key;
    int16 left_key;
    int16 speed;
    int16 bricks[BRICK_CELLS + 1];  // indices 1 to 180; 0 unused
    // Read position in the level data: unsigned, as a set of 255 levels
    // (45,901 values) reaches past the largest int16.
    std::uint16_t level_position;
    BlockImage ball_image;
    BlockImage paddle_image;
    int16 pace_counter;
    int16 last_make_code;
    int16 last_scan;
};

extern GameState game;

/*
 * Writes the game's state as one line of JSON text: the time and screen mode first, then numbers
 * read straight from the shared game record at the moment of the call. Every number goes through
 * one converter, so equal values give equal text.
 */
#include "devices/headless/state_line.h"

#include <charconv>

#include "devices/clock.h"
#include "devices/screen.h"
#include "game/game_state.h"

namespace {

template <typename T>
std::string shortest(T value) {
    // The conversion adds no terminating zero, so the string is built from the start and end
    // pointers.
    char text[64];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace

std::string seconds_text(std::int64_t counts) {
    return shortest(static_cast<double>(counts) / static_cast<double>(TIMER_HZ));
}

std::string state_line(std::int64_t now) {
    std::string line = "{\"t\":" + seconds_text(now) + ",\"mode\":\"" +
                       (screen_mode() == ScreenMode::text ? "text" : "graphics") + "\"";
    // Each field brings its own leading comma, so the line must already hold a member, and the
    // closing brace can follow the last one directly.
    auto field = [&](const char* name, auto value) { line += std::string(",\"") + name + "\":" + shortest(value); };
    field("bricks_left", game.bricks_left);
    field("ball_x", game.ball_x);
    field("ball_y", game.ball_y);
    field("ball_dx", game.ball_dx);
    field("ball_dy", game.ball_dy);
    field("ball_radius", game.ball_radius);
    field("paddle_x", game.paddle_x);
    field("paddle_y", game.paddle_y);
    field("paddle_step", game.paddle_step);
    field("paddle_half_width", game.paddle_half_width);
    field("paddle_half_height", game.paddle_half_height);
    field("balls", game.balls);
    field("score", game.score);
    field("right_key", game.right_key);
    field("left_key", game.left_key);
    field("speed", game.speed);
    field("level_position", game.level_position);
    field("pace_counter", game.pace_counter);
    field("last_make_code", game.last_make_code);
    field("last_scan", game.last_scan);
    return line + "}\n";
}

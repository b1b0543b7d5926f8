#include "ball/collision.h"

#include "ball/scoring.h"
#include "ball/tunes.h"
#include "devices/screen/screen.h"
#include "devices/sound/sound.h"
#include "state/game_state.h"

namespace {

constexpr single TOP_WALL_BOTTOM = 10;
// Below this line only walls and the paddle are looked for.
constexpr single LOWEST_BRICK_TEST = 150;

// Anything that is neither wall nor free space: a brick, or the paddle.
bool solid(single x, single y) { return read_pixel(x, y) != WALL_COLOUR && read_pixel(x, y) != BACKGROUND_COLOUR; }

// Where on the paddle's face the ball lands decides the angle it leaves at;
// the centre pixel itself sends it to the left.
single paddle_angle(single o) {
    single dx = game.ball_dx;
    if (o >= 0 && o < 5) dx = 0.75f;
    if (o >= 5 && o < 10) dx = 1.0f;
    if (o >= 10) dx = 1.5f;
    if (o > -5 && o <= 0) dx = -0.75f;
    if (o > -10 && o <= -5) dx = -1.0f;
    if (o <= -10) dx = -1.5f;
    return dx;
}

bool side_wall(single cx, single cy, int16 reach) {
    if (read_pixel(cx + reach, cy) != WALL_COLOUR && read_pixel(cx - reach, cy) != WALL_COLOUR) return false;
    game.ball_dx = -game.ball_dx;
    play_music(WALL_TUNE);
    return true;
}

bool paddle_face(single cx, single cy) {
    const int16 hw = game.paddle_half_width, hh = game.paddle_half_height;
    if (!(game.paddle_x - hw <= cx && cx <= game.paddle_x + hw)) return false;
    if (!(game.paddle_y - hh <= cy + game.ball_radius && cy + game.ball_radius <= game.paddle_y + hh)) return false;
    if (!(game.ball_dy > 0)) return false;
    game.ball_dy = -game.ball_dy;
    game.ball_dx = paddle_angle(cx - game.paddle_x);
    play_music(PADDLE_TUNE);
    return true;
}

// A ball beside the paddle, level with its face or lower, bounces off its end.
bool paddle_end(single cx, single cy, int16 reach) {
    const bool level_with_paddle = cy >= game.paddle_y - game.paddle_half_height;
    const bool right_end = level_with_paddle && solid(cx + reach, cy + 2) && game.ball_dx > 0;
    const bool left_end = !right_end && level_with_paddle && solid(cx - reach, cy + 2) && game.ball_dx < 0;
    if (!right_end && !left_end) return false;
    game.ball_dx = -game.ball_dx;
    play_music(PADDLE_TUNE);
    return true;
}

bool top_wall(single cy) {
    if (!(cy - (game.ball_radius + 1) <= TOP_WALL_BOTTOM && game.ball_dy < 0)) return false;
    game.ball_dy = -game.ball_dy;
    play_music(WALL_TUNE);
    return true;
}

// A probe point is (cx + reach_x * R + step_x, cy + reach_y * R + step_y), R
// being the ball's radius plus 2: six pixels out along one axis, three to the side.
struct Probe {
    int16 reach_x, step_x, reach_y, step_y;
    bool horizontal;  // reverses ball_dx, otherwise ball_dy
    int16 direction;  // the sign that component must have
};

constexpr Probe BRICK_PROBES[8] = {
    {-1, 0, 0, +3, true, -1},  {-1, 0, 0, -3, true, -1},   // left side
    {+1, 0, 0, +3, true, +1},  {+1, 0, 0, -3, true, +1},   // right side
    {0, +3, -1, 0, false, -1}, {0, -3, -1, 0, false, -1},  // top
    {0, +3, +1, 0, false, +1}, {0, -3, +1, 0, false, +1},  // bottom
};

void bricks(single cx, single cy, int16 reach) {
    for (const Probe& probe : BRICK_PROBES) {
        single& component = probe.horizontal ? game.ball_dx : game.ball_dy;
        if (!(probe.direction < 0 ? component < 0 : component > 0)) continue;
        const single x = cx + static_cast<single>(probe.reach_x * reach + probe.step_x);
        const single y = cy + static_cast<single>(probe.reach_y * reach + probe.step_y);
        if (!solid(x, y)) continue;
        component = -component;
        hit_brick(x, y);
        return;
    }
}

}  // namespace

// The tests run in a fixed order and the first that fires ends the call, so
// at most one component changes per frame.
void bounce_ball() {
    const single cx = game.ball_x, cy = game.ball_y;
    const int16 reach = static_cast<int16>(game.ball_radius + 2);
    if (side_wall(cx, cy, reach)) return;
    if (paddle_face(cx, cy)) return;
    if (cy > LOWEST_BRICK_TEST && paddle_end(cx, cy, reach)) return;
    if (top_wall(cy)) return;
    if (cy > LOWEST_BRICK_TEST) return;
    bricks(cx, cy, reach);
}

void move_ball() {
    game.ball_x = game.ball_x + game.ball_dx;
    game.ball_y = game.ball_y + game.ball_dy;
}

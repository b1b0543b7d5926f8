// Times the game's work per play frame, natively or compiled to WebAssembly,
// as the play-frame benchmark does: level 1, the ball in open space under the
// bricks, every collision test evaluated and none firing.
//   frame_timing [FRAMES]   prints "play frame: N ns (FRAMES frames)"
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "game/play_loop.h"
#include "game/set_up.h"
#include "playfield/new_game.h"
#include "state/game_state.h"

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::atol(argv[1]) : 200000;
    if (frames <= 0) {
        std::fprintf(stderr, "usage: frame_timing [FRAMES]\n");
        return 2;
    }
    set_up_program();
    set_up_game();
    game.speed = 10;
    bool playing = true;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < frames; ++i) {
        game.pace_counter = 0;
        game.ball_x = 100.0f;
        game.ball_y = 140.0f;
        playing = play_frame() && playing;
    }
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    std::printf("play frame: %.0f ns (%ld frames%s)\n", static_cast<double>(ns) / static_cast<double>(frames), frames,
                playing ? "" : ", the game ended");
    return 0;
}

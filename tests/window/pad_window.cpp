// The window program with a virtual game controller plugged in, played from
// the controller alone. The game runs on the window host as it always does;
// its polls run this program's script between two host turns (the link wraps
// host_pump), so the script reads the game's record and screen while the game
// stands between two of its steps. SDL's virtual joystick lives in this
// process and reports through the same controller events as a real one.
//   pad_window            plays the script; status 0 when every step held
//   pad_window --guid     prints the GUID of a plain joystick, for a mapping
//   pad_window --mapped   that joystick, a controller by the mapping given to
//                         SDL: its button 0 (A) starts a game
//   pad_window --idle     plugs the controller in and leaves it, for measuring
//   pad_window --no-pad   the window program alone, for the same measurement
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "devices/host.h"
#include "devices/keyboard/keyboard.h"
#include "devices/screen/screen_host.h"
#include "devices/sdl/sdl_host.h"
#include "game/start_up.h"
#include "screens/prompts.h"
#include "state/game_state.h"
#include "tests/support/virtual_pad.h"

extern "C" void __real__Z9host_pumpv();  // NOLINT: the wrapped host_pump, named as the linker names it

namespace {

// Longest wait for any one step to come true.
constexpr Uint32 STEP_TIMEOUT_MS = 6000;
constexpr int MANY_PIXELS = 10000;
constexpr int PAUSED_SHADOW_COLOUR = 1;
constexpr int GET_READY_SHADOW_COLOUR = 32;

int pixels_of(int colour, int left, int top, int right, int bottom) {
    if (screen_mode() != ScreenMode::graphics) return 0;
    const std::uint8_t* pixels = screen_pixels();
    int count = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) count += pixels[y * SCREEN_WIDTH + x] == colour;
    return count;
}
int pixels_of(int colour) { return pixels_of(colour, 0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1); }

int pixel(int x, int y) { return screen_mode() == ScreenMode::graphics ? screen_pixels()[y * SCREEN_WIDTH + x] : -1; }
// A menu item's outline in the pulsing highlight, by its top left corner.
constexpr int DARKEST_HIGHLIGHT = 16, BRIGHTEST_HIGHLIGHT = 28;
bool lit(int x, int y) { return pixel(x, y) >= DARKEST_HIGHLIGHT && pixel(x, y) <= BRIGHTEST_HIGHLIGHT; }
bool title_options_lit() { return lit(123, 145); }
bool title_exit_lit() { return lit(136, 162); }
bool options_exit_lit() { return lit(66, 118); }
// The options screen's rule above its items.
constexpr int RULE_COLOUR = 76;
bool options_shown() { return pixels_of(RULE_COLOUR, 0, 29, SCREEN_WIDTH - 1, 29) == SCREEN_WIDTH; }
// The marker beside the left key while it waits for a key.
constexpr int MARKER_COLOUR = 4;
bool left_key_marked() { return pixel(44, 58) == MARKER_COLOUR; }

bool title_shown() { return pixels_of(MENU_BACKGROUND_COLOUR) > MANY_PIXELS; }
bool playfield_shown() { return pixels_of(BACKGROUND_COLOUR) > MANY_PIXELS && !title_shown(); }
// The pause and quit banners, not Get Ready.
bool banner_shown() {
    return pixels_of(PAUSED_SHADOW_COLOUR, PROMPT_LEFT, PROMPT_TOP, PROMPT_RIGHT, PROMPT_BOTTOM) > 0 &&
           pixels_of(GET_READY_SHADOW_COLOUR, PROMPT_LEFT, PROMPT_TOP, PROMPT_RIGHT, PROMPT_BOTTOM) == 0;
}

bool in_scan_pump = false;
// The last byte the keyboard sent to its data port.
int latch() {
    in_scan_pump = true;
    const int byte = read_scan_port();
    in_scan_pump = false;
    return byte;
}

constexpr int LEFT_DOWN = 75, LEFT_UP = 75 + 128, RIGHT_DOWN = 77, RIGHT_UP = 77 + 128, DOWN_DOWN = 80;

// What the script noted in one step to compare in a later one.
struct Noted {
    int paddle_x;
    single ball_x, ball_y;
};
Noted noted;
void note() { noted = Noted{game.paddle_x, game.ball_x, game.ball_y}; }
bool ball_still() { return game.ball_x == noted.ball_x && game.ball_y == noted.ball_y; }

// A step: `act` once as it begins; from `settle_ms` on, it waits for `holds`
// to come true. A step with `judge` is instead judged once, as soon as
// `judge` says the moment has come: `holds` must be true then.
struct Step {
    const char* what;
    void (*act)();
    bool (*holds)();
    Uint32 settle_ms;
    bool (*judge)();
};

bool now() { return true; }

// clang-format off
const Step SCRIPT[] = {
    {"the title appears, the pad opened", nullptr, [] { return title_shown() && pad_opened(); }, 0, nullptr},
    // The options' key capture takes the pad's keys as any others.
    // A tap: let go as soon as the menu has read the key, well within its
    // step of a tenth of a second, however busy the machine.
    {"D-pad down goes down", [] { pad_button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true); },
     [] { return game.last_scan == DOWN_DOWN; }, 0, nullptr},
    {"D-pad down let go moves to Options", [] { pad_button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false); },
     title_options_lit, 0, nullptr},
    {"and no further", nullptr, [] { return title_options_lit() && !title_exit_lit(); }, 300, now},
    {"A opens the options", [] { pad_button(SDL_CONTROLLER_BUTTON_A, true); }, options_shown, 0, nullptr},
    {"A let go", [] { pad_button(SDL_CONTROLLER_BUTTON_A, false); }, now, 300, nullptr},
    {"A on Left Key starts its capture", [] { pad_button(SDL_CONTROLLER_BUTTON_A, true); }, left_key_marked, 0, nullptr},
    {"A let go", [] { pad_button(SDL_CONTROLLER_BUTTON_A, false); }, now, 100, nullptr},
    {"B (the N key) becomes the left key", [] { pad_button(SDL_CONTROLLER_BUTTON_B, true); },
     [] { return game.left_key == 49; }, 0, nullptr},
    {"B let go, the capture ends", [] { pad_button(SDL_CONTROLLER_BUTTON_B, false); }, [] { return !left_key_marked(); },
     0, nullptr},
    {"A starts the capture again", [] { pad_button(SDL_CONTROLLER_BUTTON_A, true); }, left_key_marked, 0, nullptr},
    {"A let go", [] { pad_button(SDL_CONTROLLER_BUTTON_A, false); }, now, 100, nullptr},
    {"D-pad left (the Left key) becomes the left key", [] { pad_button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true); },
     [] { return game.left_key == LEFT_DOWN; }, 0, nullptr},
    {"D-pad left let go, the capture ends", [] { pad_button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false); },
     [] { return !left_key_marked(); }, 0, nullptr},
    {"D-pad down held down to Exit", [] { pad_button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true); }, options_exit_lit, 0,
     nullptr},
    {"D-pad down let go", [] { pad_button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false); }, now, 100, nullptr},
    {"A on Exit goes back to the title", [] { pad_button(SDL_CONTROLLER_BUTTON_A, true); }, title_shown, 0, nullptr},
    {"A let go", [] { pad_button(SDL_CONTROLLER_BUTTON_A, false); }, now, 300, nullptr},
    {"A goes down on the title", [] { pad_button(SDL_CONTROLLER_BUTTON_A, true); }, playfield_shown, 0, nullptr},
    {"A let go, Get Ready passes", [] { pad_button(SDL_CONTROLLER_BUTTON_A, false); }, now, 1300, nullptr},
    {"D-pad right moves the paddle right", [] { note(); pad_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true); },
     [] { return game.paddle_x > noted.paddle_x + 20; }, 0, nullptr},
    {"D-pad right let go sends Right's release", [] { pad_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false); },
     [] { return latch() == RIGHT_UP; }, 0, nullptr},
    {"the paddle then stays", note, [] { return game.paddle_x == noted.paddle_x; }, 300, now},
    // The stick to the left through its dead zone: the key port's last byte after each value.
    {"stick resting", [] { pad_stick_x(0); }, [] { return latch() == RIGHT_UP; }, 0, pad_stick_taken},
    {"stick drifting to 20 %", [] { pad_stick_x(-20); }, [] { return latch() == RIGHT_UP; }, 0, pad_stick_taken},
    {"stick at 49 %", [] { pad_stick_x(-49); }, [] { return latch() == RIGHT_UP; }, 0, pad_stick_taken},
    {"stick at 51 % presses Left", [] { pad_stick_x(-51); }, [] { return latch() == LEFT_DOWN; }, 0, pad_stick_taken},
    {"stick back to 40 % still holds Left", [] { pad_stick_x(-40); }, [] { return latch() == LEFT_DOWN; }, 0, pad_stick_taken},
    {"stick at 30 % lets go of Left", [] { pad_stick_x(-30); }, [] { return latch() == LEFT_UP; }, 0, pad_stick_taken},
    {"stick resting again", [] { pad_stick_x(0); }, [] { return latch() == LEFT_UP; }, 0, pad_stick_taken},
    // Right held on the keyboard and on the pad: it goes up with the last of them.
    {"Right down on the keyboard", [] { keyboard_key(SDL_SCANCODE_RIGHT, true); }, [] { return latch() == RIGHT_DOWN; },
     0, nullptr},
    {"and on the D-pad", [] { pad_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true); }, [] { return latch() == RIGHT_DOWN; },
     0, pad_button_taken},
    {"the keyboard lets go: Right still held", [] { keyboard_key(SDL_SCANCODE_RIGHT, false); },
     [] { return latch() == RIGHT_DOWN; }, 0, keys_taken},
    {"the D-pad lets go: Right goes up", [] { pad_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false); },
     [] { return latch() == RIGHT_UP; }, 0, pad_button_taken},
    {"Start pauses", [] { pad_button(SDL_CONTROLLER_BUTTON_START, true); }, banner_shown, 0, nullptr},
    {"Start let go, the game stays paused", [] { pad_button(SDL_CONTROLLER_BUTTON_START, false); note(); },
     [] { return banner_shown() && ball_still(); }, 500, now},
    {"Start again, held, keeps the pause", [] { pad_button(SDL_CONTROLLER_BUTTON_START, true); },
     [] { return banner_shown() && ball_still(); }, 200, now},
    {"Start let go resumes", [] { pad_button(SDL_CONTROLLER_BUTTON_START, false); }, [] { return !ball_still(); }, 0, nullptr},
    {"Back asks whether to quit", [] { pad_button(SDL_CONTROLLER_BUTTON_BACK, true); }, banner_shown, 0, nullptr},
    {"Back let go", [] { pad_button(SDL_CONTROLLER_BUTTON_BACK, false); }, now, 100, nullptr},
    {"Y quits to the title", [] { pad_button(SDL_CONTROLLER_BUTTON_Y, true); }, title_shown, 0, nullptr},
    {"Y let go, A starts another game", [] { pad_button(SDL_CONTROLLER_BUTTON_Y, false); pad_button(SDL_CONTROLLER_BUTTON_A, true); },
     playfield_shown, 100, nullptr},
    {"A let go, Get Ready passes again", [] { pad_button(SDL_CONTROLLER_BUTTON_A, false); }, now, 1300, nullptr},
    {"D-pad left moves the paddle left", [] { note(); pad_button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true); },
     [] { return game.paddle_x < noted.paddle_x - 20; }, 0, nullptr},
    {"unplugged while Left is held, Left goes up", unplug_pad, [] { return latch() == LEFT_UP; }, 0, nullptr},
    {"the paddle then stays", note, [] { return game.paddle_x == noted.paddle_x; }, 300, now},
    {"plugged in again, Start pauses", [] {
         if (!plug_in(PadKind::controller)) std::fprintf(stderr, "cannot plug the virtual pad in again: %s\n", SDL_GetError());
     }, now, 300, nullptr},
    {"Start down on the new pad", [] { pad_button(SDL_CONTROLLER_BUTTON_START, true); }, banner_shown, 0, nullptr},
};

// A plain joystick that only the mapping file makes a controller, its button 0 as A.
const Step MAPPED_SCRIPT[] = {
    {"the title appears, the pad opened", nullptr, [] { return title_shown() && pad_opened(); }, 0, nullptr},
    {"the mapped A starts a game", [] { pad_button(0, true); }, playfield_shown, 0, nullptr},
};
// clang-format on

struct Run {
    const Step* script;  // none: the game is left alone
    int steps;
    int step = -1;
    Uint32 step_start;
    int balls_at_start;  // of the step
    int restarts;
};
// A lost ball brings the paddle back to the middle: a step that must hold at
// once is started over when that happened during it, a few times at most.
constexpr int MOST_RESTARTS = 3;
Run run;

void start_step() {
    run.step_start = SDL_GetTicks();
    run.balls_at_start = game.balls;
    if (run.script[run.step].act) run.script[run.step].act();
}

void next_step() {
    ++run.step;
    if (run.step == run.steps) {
        std::printf("pad test passed: %d steps\n", run.steps);
        std::fflush(stdout);
        host_exit(0);
    }
    run.restarts = 0;
    start_step();
}

void play_script() {
    if (run.step < 0) next_step();
    const Step& step = run.script[run.step];
    const Uint32 elapsed = SDL_GetTicks() - run.step_start;
    if (elapsed < step.settle_ms) return;
    const bool judged = step.judge && step.judge();
    if (step.holds()) {
        if (judged || !step.judge) next_step();
        return;
    }
    if (judged && game.balls != run.balls_at_start && run.restarts < MOST_RESTARTS) {
        ++run.restarts;
        start_step();
        return;
    }
    if (judged || elapsed > step.settle_ms + STEP_TIMEOUT_MS) {
        std::fprintf(stderr, "FAIL: step %d, %s: not so (paddle at %d, key port %d)\n", run.step + 1, step.what,
                     game.paddle_x, latch());
        host_exit(1);
    }
}

}  // namespace

// Every poll of the game's keyboard and clock comes here.
extern "C" void __wrap__Z9host_pumpv() {  // NOLINT: the name the linker gives the wrapped host_pump
    __real__Z9host_pumpv();
    if (run.script && !in_scan_pump) play_script();
}

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool known = mode.empty() || mode == "--mapped" || mode == "--guid" || mode == "--idle" || mode == "--no-pad";
    if (argc > 2 || !known) {
        std::fprintf(stderr, "usage: pad_window [--mapped | --guid | --idle | --no-pad]\n");
        return 2;
    }
    if (mode != "--no-pad") {
        // Plugged in before the window host opens: one of the controllers present at start.
        const PadKind kind = mode == "--mapped" || mode == "--guid" ? PadKind::plain : PadKind::controller;
        // SDL reads the mapping file when its joysticks start; the window
        // host starts them only after taking the file's name for itself
        // (sdl_pad.cpp), and so must this earlier start.
        SDL_SetHintWithPriority(SDL_HINT_GAMECONTROLLERCONFIG_FILE, "", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0 || !plug_in(kind)) {
            std::fprintf(stderr, "pad_window: no virtual joystick (%s)\n", SDL_GetError());
            return 1;
        }
    }
    if (mode == "--guid") {
        std::printf("%s\n", pad_guid().c_str());
        return 0;
    }
    if (mode.empty()) {
        run.script = SCRIPT;
        run.steps = std::size(SCRIPT);
    } else if (mode == "--mapped") {
        run.script = MAPPED_SCRIPT;
        run.steps = std::size(MAPPED_SCRIPT);
    }
    std::string error;
    if (!sdl_host_open(WindowOptions{}, error)) {
        std::fprintf(stderr, "pad_window: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    start_up();
}

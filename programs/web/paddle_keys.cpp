// What the page reads of the game: the paddle's keys as the options have
// bound them, so that its Left and Right touch buttons steer whatever keys
// the player chose (web/touch.js). The web host knows nothing of the game;
// the program hands this to the page beside it.
#include <emscripten/emscripten.h>

#include "state/game_state.h"

// The make codes of the left and right paddle keys: left | right << 8.
extern "C" EMSCRIPTEN_KEEPALIVE int web_paddle_keys() { return (game.left_key & 0xff) | (game.right_key & 0xff) << 8; }

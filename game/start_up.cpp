/*
 * Runs set-up once, before entering main_loop, which never returns.
 */
#include "game/start_up.h"

#include "game/main_loop.h"
#include "game/set_up.h"

void start_up() {
    set_up_program();
    main_loop();
}

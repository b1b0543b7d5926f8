#include "devices/process/process.h"
#include "devices/web/web_host.h"
#include "devices/web/web_page.h"
#include "game/behaviour_version.h"
#include "game/play_loop.h"
#include "game/set_up.h"
#include "game/start_up.h"
#include "programs/web/web_levels.h"

int main() {
    RecordingHeader header;
    header.behaviour = GAME_BEHAVIOUR_VERSION;
    header.program_version = PLINKVORT_VERSION;
    header.level_set = web_levels_read();
    // A play-test (the editor's) starts at once on the set's first level and
    // ends with that game; it is not recorded, as no other program could
    // replay a game that began without the title.
    const bool play_test = web_plays_test() != 0;
    const Recording* replay = web_host_open(header, !play_test);
    if (replay != nullptr) web_levels_play_recorded(replay->header.level_set);
    if (play_test) {
        set_up_program();
        play_game();
        exit_program(0);
    }
    start_up();
}

#include "devices/web/web_host.h"
#include "game/behaviour_version.h"
#include "game/start_up.h"
#include "programs/web/web_levels.h"

int main() {
    RecordingHeader header;
    header.behaviour = GAME_BEHAVIOUR_VERSION;
    header.program_version = PLINKVORT_VERSION;
    header.level_set = web_levels_read();
    const Recording* replay = web_host_open(header);
    if (replay != nullptr) web_levels_play_recorded(replay->header.level_set);
    start_up();
}

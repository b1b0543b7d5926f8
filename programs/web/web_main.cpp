/*
 * Opens the web host with a header naming both versions, then starts the game.
 */
#include "devices/web/web_host.h"
#include "game/behaviour_version.h"
#include "game/start_up.h"

int main() {
    RecordingHeader header;
    header.behaviour = GAME_BEHAVIOUR_VERSION;
    header.program_version = PLINKVORT_VERSION;
    web_host_open(header);
    start_up();
}

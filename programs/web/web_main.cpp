#include "devices/web/web_host.h"
#include "game/start_up.h"

int main() {
    web_host_open();
    start_up();
}

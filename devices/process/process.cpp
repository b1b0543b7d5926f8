/*
 * Hands both calls straight on to the host's own routines.
 */
#include "devices/process/process.h"

#include "devices/host.h"

void exit_program(int status) { host_exit(status); }

void note_bounce() { host_note_bounce(); }

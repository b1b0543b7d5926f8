/*
 * Runs start_up and nothing else; once it returns, the exit status is 0.
 */
#include "game/start_up.h"

int main() { start_up(); }

/*
 * Moves the paddle up to paddle_step pixels, stopping at its limits.
 */
#pragma once

void paddle_left();
void paddle_right();

/*
 * Keeps the score within 0 to 999999 and grants extra balls.
 */
#pragma once
#include "devices/numeric_types.h"

void hit_brick(single x, single y);
void add_points();
void check_extra_ball();
void charge_lost_ball();

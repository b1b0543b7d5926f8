#pragma once

void bounce_ball();  // at most one collision per call
void move_ball();

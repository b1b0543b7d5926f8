#pragma once
#include <string>

// The game record's part of the runner's outputs.

// Appends every scalar field of the game record to a state line, in the
// record's order, each as ,"name":value in the shortest form that reads back.
void state_fields(std::string& line);

// Writes a trace line's numbers after its frame number, each followed by a
// blank: ball_x ball_y ball_dx ball_dy paddle_x score balls bricks_left.
// Returns the end of what was written; stops short rather than pass `end`.
char* trace_fields(char* out, char* end);

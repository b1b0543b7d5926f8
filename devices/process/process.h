#pragma once

// The game's calls that reach past the devices to the program around them.

// Ends the program with `status`: the speaker falls silent, the window closes.
[[noreturn]] void exit_program(int status);

// A ball is about to be tested for collisions (the headless runner traces it).
void note_bounce();

#pragma once

[[noreturn]] void start_up();  // sets everything up, then runs main_loop
void reset_serve();            // ball and paddle to the serving position
void shut_down();              // back to the 80 x 25 text screen

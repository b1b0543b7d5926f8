#pragma once

void set_up_program();  // screen, keys, serve, images, default keys and speed
void reset_serve();     // ball and paddle to the serving position
void shut_down();       // back to the 80 x 25 text screen

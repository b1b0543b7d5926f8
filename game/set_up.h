#pragma once

void set_up_program();  // screen, keys, serve, images, default keys and speed

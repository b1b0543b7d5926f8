#pragma once

void make_images();  // draws and captures ball_image and paddle_image
void put_ball();
void put_paddle();
void erase_ball();
void erase_paddle();

/*
 * Declares the large lettering that the banners, title and options share.
 */
#pragma once
#include <string_view>

#include "devices/numeric_types.h"

void draw_big_text(std::string_view text, int16 x, int16 y, single scale_x, single scale_y, int16 shadow_colour,
                   int16 face_colour);

#pragma once
#include <string>

// Writes the screen as an 8-bit indexed PNG carrying the VGA palette, so every
// pixel's colour index reads back exactly. The text screen is drawn in its
// 8 x 8 font, 640 x 200. False, with a message, when the file cannot be written.
bool write_png_shot(const std::string& path, std::string& error);

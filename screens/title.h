#pragma once

void title_screen();  // returns when Start Game is chosen

/*
 * Declares the options screen, which returns once its Exit item is chosen.
 */
#pragma once

void options_screen();

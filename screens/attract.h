/*
 * Declares the self-playing demonstration that the title menu runs when idle.
 */
#pragma once

void attract_mode();

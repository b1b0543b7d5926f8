#pragma once

// The browser host: the page's canvas, keys and clock, and the speaker through
// Web Audio. The game keeps its blocking loops; the host gives the browser its
// turn (an Asyncify sleep) whenever the game waits, and at least once a frame
// while it draws.
void web_host_open();

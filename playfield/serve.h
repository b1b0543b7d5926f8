#pragma once

// Ball and paddle to the serving position, with their sizes, speed and step:
// at start-up, at every level's set-up and after a lost ball.
void reset_serve();

#pragma once

// A unit step seen through an ideal low pass at 19.2 kHz (0.4 of the 48 kHz
// sample rate), windowed to STEP_HALF_WIDTH samples either side of the edge:
// 0 before, 1 after, rising smoothly across the edge. `x` is the distance in
// samples from the edge to the sample.
float band_limited_step(double x);

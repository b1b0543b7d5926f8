#pragma once
#include <cstdint>

// The game's number types: 16-bit integers almost everywhere, single-precision
// reals for ball motion and scale factors, a 32-bit score.
using int16 = std::int16_t;
using int32 = std::int32_t;
using single = float;

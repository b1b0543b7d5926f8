#pragma once
#include "devices/numeric_types.h"

// 15 levels x 180 cells, then one end-marker value (-1).
constexpr int LEVEL_DATA_LENGTH = 15 * 180 + 1;
extern const int16 LEVEL_DATA[LEVEL_DATA_LENGTH];

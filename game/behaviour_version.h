#pragma once
#include <cstdint>

// The version of the game's behaviour: what it does with the same keys at the
// same clock readings. A recording plays back on any program whose game
// behaves as the recorder's did, whatever the program's version, so this goes
// up by one exactly when a change is meant to alter play (when the golden runs
// under tests/e2e/expected/ are regenerated); the test behaviour_version
// watches them.
constexpr std::uint32_t GAME_BEHAVIOUR_VERSION = 1;

#pragma once
#include <string_view>

// The game's five tunes. All but the lost ball's play in the background, so
// that the ball keeps moving while they sound.
constexpr std::string_view BRICK_TUNE = "MBT255O2L64GDAC";
constexpr std::string_view WALL_TUNE = "MBT255O1L64ABCD";
constexpr std::string_view PADDLE_TUNE = "MBT255O2L64BBGD";
constexpr std::string_view EXTRA_BALL_TUNE = "MBMLO3T180L32CEG";
// The one foreground tune: play stands still until its last note begins.
constexpr std::string_view LOST_BALL_TUNE = "MFMLO2T230L16BDO1F";

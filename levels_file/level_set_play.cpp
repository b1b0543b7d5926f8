/*
 * Keeps the converted data alive here, because use_level_data stores only its pointer.
 */
#include "levels_file/level_set_play.h"

#include <vector>

#include "playfield/levels.h"

namespace {

std::vector<int16> level_data;

}  // namespace

void play_level_set(const LevelSet& set) {
    level_data = level_data_of(set);
    use_level_data(level_data.data());
}

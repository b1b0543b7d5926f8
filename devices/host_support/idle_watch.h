#pragma once
#include <cstdint>

// Tells a waiting game from one that is drawing frames. The game's waits are
// loops of polls with nothing drawn in between; a run of such polls means the
// host may sleep until something can change the answer of the next poll.
constexpr int IDLE_POLLS_BEFORE_WAIT = 16;

struct IdleWatch {
    std::uint32_t last_change_count = 0;
    int idle_polls = 0;
};

// Called at every poll with the screen's change count. True when this is the
// IDLE_POLLS_BEFORE_WAIT-th poll in a row with nothing drawn. The count then
// starts again, so the polls of the frame that follows a wait, before it
// draws anything, never wait once more.
inline bool game_is_waiting(IdleWatch& watch, std::uint32_t change_count) {
    if (change_count != watch.last_change_count) {
        watch.last_change_count = change_count;
        watch.idle_polls = 0;
        return false;
    }
    if (++watch.idle_polls < IDLE_POLLS_BEFORE_WAIT) return false;
    watch.idle_polls = 0;
    return true;
}

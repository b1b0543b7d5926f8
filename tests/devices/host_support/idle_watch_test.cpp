#include <gtest/gtest.h>

#include <vector>

#include "devices/host_support/idle_watch.h"

namespace {

// Polls with nothing drawn in between; returns which of them said "wait", by number from 1.
std::vector<int> idle_polls(IdleWatch& watch, std::uint32_t change_count, int polls) {
    std::vector<int> waits;
    for (int i = 1; i <= polls; ++i)
        if (game_is_waiting(watch, change_count)) waits.push_back(i);
    return waits;
}

TEST(IdleWatch, FramesThatDrawNeverWait) {
    IdleWatch watch;
    std::uint32_t changes = 0;
    for (int frame = 0; frame < 1000; ++frame) {
        ++changes;  // the frame draws
        EXPECT_FALSE(game_is_waiting(watch, changes));
        EXPECT_FALSE(game_is_waiting(watch, changes));  // a second poll in the same frame
    }
}

TEST(IdleWatch, ARunOfPollsWithoutDrawingWaitsAtItsSixteenthPollAndEverySixteenthAfter) {
    IdleWatch watch;
    EXPECT_EQ(idle_polls(watch, 0, 50), (std::vector<int>{16, 32, 48}));
}

TEST(IdleWatch, TheFrameAfterAWaitRunsFreely) {
    IdleWatch watch;
    ASSERT_EQ(idle_polls(watch, 0, 16), std::vector<int>{16});
    // The wait is over: the frame's own polls before it draws do not wait again.
    EXPECT_TRUE(idle_polls(watch, 0, 15).empty());
    EXPECT_FALSE(game_is_waiting(watch, 1));
}

TEST(IdleWatch, DrawingStartsTheCountAgain) {
    IdleWatch watch;
    EXPECT_TRUE(idle_polls(watch, 0, 10).empty());
    EXPECT_FALSE(game_is_waiting(watch, 1));
    EXPECT_EQ(idle_polls(watch, 1, 16), std::vector<int>{16});
}

}  // namespace

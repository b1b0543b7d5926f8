#include <gtest/gtest.h>

#include "devices/screen/vga_tables.h"
#include "programs/icon/icon_art.h"
#include "tests/support/headless_fixture.h"

namespace {

class IconArtTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        draw_icon_scene();
    }
};

constexpr int CLEAR = -1;

// At 48 x 48 each icon column is one screen column from x 15, each icon row
// five sixths of a screen row from y 20: pixels wholly inside one colour of
// the scene show it exactly, opaque; where there is no picture they are clear.
TEST_F(IconArtTest, PixelsWhollyInsideOneColourShowItExactly) {
    struct Case {
        const char* what;
        int x, y, colour;
    } cases[] = {
        {"red brick of the first row", 24, 5, 12},
        {"yellow brick of the second row, left", 6, 17, 14},
        {"left bevel of the red brick", 15, 5, 24},
        {"the knocked-out brick's place", 24, 14, CLEAR},
        {"between the brick rows and the ball", 10, 24, CLEAR},
        {"the paddle's centre mark", 28, 43, 32},
        {"beside the centre mark", 29, 43, 34},
        {"below the paddle, bottom left corner", 0, 47, CLEAR},
    };
    const std::vector<std::uint8_t> icon = icon_pixels(48);
    ASSERT_EQ(icon.size(), 48u * 48u * 4u);
    for (const Case& c : cases) {
        const std::uint8_t* p = &icon[static_cast<std::size_t>(c.y * 48 + c.x) * 4];
        if (c.colour == CLEAR) {
            EXPECT_EQ((p[0] | p[1] | p[2] | p[3]), 0) << c.what;
        } else {
            EXPECT_EQ(p[0], VGA_PALETTE[c.colour][0]) << c.what;
            EXPECT_EQ(p[1], VGA_PALETTE[c.colour][1]) << c.what;
            EXPECT_EQ(p[2], VGA_PALETTE[c.colour][2]) << c.what;
            EXPECT_EQ(p[3], 255) << c.what;
        }
    }
}

// Every size covers the same scene: a clear pixel is wholly clear, and the
// share of picture (the sum of alpha) stays that of the scene within rounding.
TEST_F(IconArtTest, EverySizeShowsTheWholeScene) {
    double share_at_256 = 0;
    for (int size : {256, 128, 64, 48, 32, 16}) {
        const std::vector<std::uint8_t> icon = icon_pixels(size);
        double alpha = 0;
        for (std::size_t i = 0; i < icon.size(); i += 4) {
            if (icon[i + 3] == 0) {
                EXPECT_EQ((icon[i] | icon[i + 1] | icon[i + 2]), 0) << size;
            }
            alpha += icon[i + 3];
        }
        const double share = alpha / (255.0 * size * size);
        if (size == 256) share_at_256 = share;
        EXPECT_NEAR(share, share_at_256, 0.01) << size;
        EXPECT_GT(share, 0.3) << size;
    }
}

}  // namespace

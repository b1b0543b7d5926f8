#include <gtest/gtest.h>

#include <vector>

#include "devices/screen.h"
#include "devices/sdl/frame_convert.h"
#include "devices/sdl/letterbox.h"
#include "devices/vga_tables.h"

namespace {

struct LetterboxCase {
    int window_width, window_height, source_width, source_height, max_texture;
    Letterbox expected;
};

const LetterboxCase LETTERBOX_CASES[] = {
    // The default window: columns exactly 3 wide, rows 3.6 tall from a 4x enlargement.
    {960, 720, 320, 200, 4096, {0, 0, 960, 720, 3, 4}},
    // Exactly 5 x 6: both axes whole.
    {1600, 1200, 320, 200, 4096, {0, 0, 1600, 1200, 5, 6}},
    // A wide window: bars left and right.
    {1920, 1080, 320, 200, 4096, {240, 0, 1440, 1080, 5, 6}},
    // A tall window: bars above and below.
    {800, 1000, 320, 200, 4096, {0, 200, 800, 600, 3, 3}},
    {320, 240, 320, 200, 4096, {0, 0, 320, 240, 1, 2}},
    // The text mode's 640 x 200 source.
    {960, 720, 640, 200, 4096, {0, 0, 960, 720, 2, 4}},
    // The renderer's texture limit caps the enlargement.
    {8000, 6000, 320, 200, 2048, {0, 0, 8000, 6000, 6, 10}},
    // An odd size keeps inside the window.
    {1001, 751, 320, 200, 4096, {0, 0, 1001, 751, 4, 4}},
};

TEST(Letterbox, PlacesThePictureAtFourToThree) {
    for (const LetterboxCase& c : LETTERBOX_CASES) {
        SCOPED_TRACE(testing::Message() << c.window_width << "x" << c.window_height << " from " << c.source_width);
        Letterbox box = letterbox_for(c.window_width, c.window_height, c.source_width, c.source_height, c.max_texture);
        EXPECT_EQ(box.x, c.expected.x);
        EXPECT_EQ(box.y, c.expected.y);
        EXPECT_EQ(box.width, c.expected.width);
        EXPECT_EQ(box.height, c.expected.height);
        EXPECT_EQ(box.scale_x, c.expected.scale_x);
        EXPECT_EQ(box.scale_y, c.expected.scale_y);
    }
}

TEST(WindowPalette, HoldsTheVgaColoursAsXrgb) {
    WindowPalette palette = make_window_palette();
    EXPECT_EQ(palette.colour[0], 0x000000u);
    EXPECT_EQ(palette.colour[3], 0x00AAAAu);
    EXPECT_EQ(palette.colour[15], 0xFFFFFFu);
    EXPECT_EQ(palette.colour[32], 0x0000FFu);
    EXPECT_EQ(palette.colour[198], 0x002041u);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(palette.colour[i], std::uint32_t{VGA_PALETTE[i][0]} * 65536 + VGA_PALETTE[i][1] * 256u + VGA_PALETTE[i][2]);
}

// Output rows a little longer than the picture, as a texture's pitch may be;
// the padding must stay as it was.
constexpr std::uint32_t PADDING = 0xDEADBEEF;

TEST(FrameConvert, GraphicsPixelsGoThroughThePalette) {
    std::vector<std::uint8_t> indexed(SCREEN_WIDTH * SCREEN_HEIGHT);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) indexed[y * SCREEN_WIDTH + x] = static_cast<std::uint8_t>(x * 3 + y * 7);
    constexpr int PITCH_PIXELS = SCREEN_WIDTH + 16;
    std::vector<std::uint32_t> out(PITCH_PIXELS * SCREEN_HEIGHT, PADDING);
    WindowPalette palette = make_window_palette();
    convert_graphics_frame(indexed.data(), palette, out.data(), PITCH_PIXELS * 4);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            ASSERT_EQ(out[y * PITCH_PIXELS + x], palette.colour[indexed[y * SCREEN_WIDTH + x]]) << x << "," << y;
        for (int x = SCREEN_WIDTH; x < PITCH_PIXELS; ++x) ASSERT_EQ(out[y * PITCH_PIXELS + x], PADDING);
    }
}

TEST(FrameConvert, TextCellsShowTheirGlyphsInTheirColours) {
    std::vector<std::uint16_t> cells(TEXT_MODE_COLUMNS * TEXT_MODE_ROWS, 7 << 8 | ' ');
    cells[0] = 0x1E << 8 | 'A';                        // yellow on blue, top left
    cells[24 * TEXT_MODE_COLUMNS + 79] = 0x07 << 8 | 219;  // full block, bottom right
    constexpr int PITCH_PIXELS = TEXT_MODE_WIDTH + 8;
    std::vector<std::uint32_t> out(PITCH_PIXELS * TEXT_MODE_HEIGHT, PADDING);
    WindowPalette palette = make_window_palette();
    convert_text_frame(cells.data(), palette, out.data(), PITCH_PIXELS * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool lit = VGA_FONT['A'][y] & (0x80 >> x);
            ASSERT_EQ(out[y * PITCH_PIXELS + x], lit ? palette.colour[14] : palette.colour[1]) << x << "," << y;
            ASSERT_EQ(out[(192 + y) * PITCH_PIXELS + 632 + x], palette.colour[7]);
            ASSERT_EQ(out[y * PITCH_PIXELS + 8 + x], palette.colour[0]);  // a blank
        }
    for (int y = 0; y < TEXT_MODE_HEIGHT; ++y) ASSERT_EQ(out[y * PITCH_PIXELS + TEXT_MODE_WIDTH], PADDING);
}

}  // namespace

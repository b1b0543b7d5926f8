#include "devices/picture/frame_convert.h"

#include <gtest/gtest.h>

#include <vector>

#include "devices/screen/screen_host.h"
#include "devices/screen/vga_tables.h"

namespace {

TEST(WindowPalette, HoldsTheVgaColoursAsXrgb) {
    WindowPalette palette = make_window_palette();
    EXPECT_EQ(palette.colour[0], 0x000000u);
    EXPECT_EQ(palette.colour[3], 0x00AAAAu);
    EXPECT_EQ(palette.colour[15], 0xFFFFFFu);
    EXPECT_EQ(palette.colour[32], 0x0000FFu);
    EXPECT_EQ(palette.colour[198], 0x002041u);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(palette.colour[i],
                  std::uint32_t{VGA_PALETTE[i][0]} * 65536 + VGA_PALETTE[i][1] * 256u + VGA_PALETTE[i][2]);
}

// Layouts other than XRGB: the channels where the shifts put them, the opaque bits set.
TEST(WindowPalette, FollowsThePixelFormat) {
    WindowPalette abgr = make_window_palette(0, 8, 16, 0xFF000000);
    EXPECT_EQ(abgr.colour[1], 0xFFAA0000u);  // blue
    EXPECT_EQ(abgr.colour[4], 0xFF0000AAu);  // red
    EXPECT_EQ(abgr.colour[198], 0xFF412000u);
}

// Output rows a little longer than the picture, as a texture's or surface's
// pitch may be; the padding must stay as it was.
constexpr std::uint32_t PADDING = 0xDEADBEEF;

std::vector<std::uint8_t> patterned_screen() {
    std::vector<std::uint8_t> indexed(SCREEN_WIDTH * SCREEN_HEIGHT);
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) indexed[y * SCREEN_WIDTH + x] = static_cast<std::uint8_t>(x * 3 + y * 7);
    return indexed;
}

// The whole screen enlarged to width x height into rows pitch_pixels apart,
// which start out as PADDING.
std::vector<std::uint32_t> enlarge_screen(const std::vector<std::uint8_t>& indexed, const WindowPalette& palette,
                                          Enlargement& e, int width, int height, int pitch_pixels) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(pitch_pixels * height), PADDING);
    set_enlargement(e, SCREEN_WIDTH, SCREEN_HEIGHT, width, height);
    enlarge_rows(e, indexed.data(), palette, 0, height, out.data(), pitch_pixels * 4);
    return out;
}

TEST(Enlargement, AtTheSameSizeEveryPixelGoesThroughThePalette) {
    std::vector<std::uint8_t> indexed = patterned_screen();
    constexpr int PITCH_PIXELS = SCREEN_WIDTH + 16;
    WindowPalette palette = make_window_palette();
    Enlargement e;
    std::vector<std::uint32_t> out = enlarge_screen(indexed, palette, e, SCREEN_WIDTH, SCREEN_HEIGHT, PITCH_PIXELS);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            ASSERT_EQ(out[y * PITCH_PIXELS + x], palette.colour[indexed[y * SCREEN_WIDTH + x]]) << x << "," << y;
        for (int x = SCREEN_WIDTH; x < PITCH_PIXELS; ++x) ASSERT_EQ(out[y * PITCH_PIXELS + x], PADDING);
    }
}

// The default window: each screen pixel a block 3 wide and 3 or 4 tall that
// shows its colour exactly; the rows between two blocks mix their colours.
TEST(Enlargement, MakesSharpBlocksAndMixesOnlyTheRowsBetween) {
    std::vector<std::uint8_t> indexed = patterned_screen();
    constexpr int WIDTH = 960, HEIGHT = 720, PITCH_PIXELS = WIDTH + 4;
    WindowPalette palette = make_window_palette();
    Enlargement e;
    std::vector<std::uint32_t> out = enlarge_screen(indexed, palette, e, WIDTH, HEIGHT, PITCH_PIXELS);
    for (int wy = 0; wy < HEIGHT; ++wy) {
        const int y = e.rows.first[wy];
        const std::uint32_t share = e.rows.share[wy];
        for (int wx = 0; wx < WIDTH; ++wx) {
            const std::uint32_t upper = palette.colour[indexed[y * SCREEN_WIDTH + wx / 3]];
            std::uint32_t want = upper;
            if (share) {
                const std::uint32_t lower = palette.colour[indexed[(y + 1) * SCREEN_WIDTH + wx / 3]];
                want = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    const std::uint32_t a = upper >> shift & 0xFF, b = lower >> shift & 0xFF;
                    want |= ((a * (256 - share) + b * share + 128) >> 8) << shift;
                }
            }
            ASSERT_EQ(out[wy * PITCH_PIXELS + wx], want) << wx << "," << wy;
        }
        for (int wx = WIDTH; wx < PITCH_PIXELS; ++wx) ASSERT_EQ(out[wy * PITCH_PIXELS + wx], PADDING);
    }
}

// White and black side by side in the text mode's 640 columns, shown 960
// wide: the pixel between them is mid grey, and an alpha channel stays opaque.
TEST(Enlargement, MixesColumnsByteByByte) {
    std::vector<std::uint8_t> indexed(TEXT_PICTURE_WIDTH * TEXT_PICTURE_HEIGHT, 0);
    for (int y = 0; y < TEXT_PICTURE_HEIGHT; ++y) indexed[y * TEXT_PICTURE_WIDTH] = 15;
    WindowPalette palette = make_window_palette(16, 8, 0, 0xFF000000);
    Enlargement e;
    set_enlargement(e, TEXT_PICTURE_WIDTH, TEXT_PICTURE_HEIGHT, 960, 720);
    std::vector<std::uint32_t> out(960 * 2, PADDING);
    enlarge_rows(e, indexed.data(), palette, 0, 2, out.data(), 960 * 4);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(out[y * 960 + 0], 0xFFFFFFFFu);
        EXPECT_EQ(out[y * 960 + 1], 0xFF808080u);
        EXPECT_EQ(out[y * 960 + 2], 0xFF000000u);
    }
}

// A band of rows comes out as the same rows of the whole picture, and nothing
// is written past its end.
TEST(Enlargement, ABandOfRowsMatchesTheWholePicture) {
    std::vector<std::uint8_t> indexed = patterned_screen();
    WindowPalette palette = make_window_palette();
    Enlargement e;
    std::vector<std::uint32_t> whole = enlarge_screen(indexed, palette, e, 1001, 751, 1001);
    for (auto [first, end] : {std::pair{3, 11}, {0, 1}, {7, 8}, {700, 751}}) {
        SCOPED_TRACE(testing::Message() << first << " to " << end);
        std::vector<std::uint32_t> band(1001 * (end - first + 1), PADDING);
        enlarge_rows(e, indexed.data(), palette, first, end, band.data(), 1001 * 4);
        for (int i = 0; i < 1001 * (end - first); ++i) ASSERT_EQ(band[i], whole[first * 1001 + i]) << i;
        for (int i = 1001 * (end - first); i < 1001 * (end - first + 1); ++i) ASSERT_EQ(band[i], PADDING);
    }
}

}  // namespace

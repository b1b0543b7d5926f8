#include <gtest/gtest.h>

#include <vector>

#include "devices/picture/frame_convert.h"
#include "devices/picture/letterbox.h"
#include "devices/screen/screen_host.h"
#include "devices/screen/vga_tables.h"

namespace {

struct LetterboxCase {
    int window_width, window_height;
    Letterbox expected;
};

// clang-format off
const LetterboxCase LETTERBOX_CASES[] = {
    {960, 720, {0, 0, 960, 720}},          // the default window
    {1600, 1200, {0, 0, 1600, 1200}},
    {1920, 1080, {240, 0, 1440, 1080}},    // a wide window: bars left and right
    {800, 1000, {0, 200, 800, 600}},       // a tall window: bars above and below
    {320, 240, {0, 0, 320, 240}},          // the smallest
    {1001, 751, {0, 0, 1001, 751}},        // an odd size keeps inside the window
    {1280, 1024, {0, 32, 1280, 960}},      // full screen on a 5:4 display
};
// clang-format on

TEST(Letterbox, PlacesThePictureAtFourToThree) {
    for (const LetterboxCase& c : LETTERBOX_CASES) {
        SCOPED_TRACE(testing::Message() << c.window_width << "x" << c.window_height);
        Letterbox box = letterbox_for(c.window_width, c.window_height);
        EXPECT_EQ(box.x, c.expected.x);
        EXPECT_EQ(box.y, c.expected.y);
        EXPECT_EQ(box.width, c.expected.width);
        EXPECT_EQ(box.height, c.expected.height);
    }
}

struct AxisCase {
    int source, picture;
    std::vector<std::int32_t> first;  // of the first picture pixels
    std::vector<std::uint16_t> share;
};

const AxisCase AXIS_CASES[] = {
    // Columns of the default window: exactly three each, nothing mixed.
    {320, 960, {0, 0, 0, 1, 1, 1, 2, 2, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    // Its rows, 3.6 each: the fourth pixel is 0.6 of row 0 and 0.4 of row 1,
    // the eighth 0.2 of row 1 and 0.8 of row 2, the eleventh 0.8 of row 2 and 0.2 of row 3.
    {200, 720, {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2}, {0, 0, 0, 102, 0, 0, 0, 205, 0, 0, 51}},
    // Exactly six.
    {200, 1200, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    // The text mode's 640 columns in 960: every other pixel half and half.
    {640, 960, {0, 0, 1, 2, 2, 3}, {0, 128, 0, 0, 128, 0}},
    // Shrunk to half: each pixel two columns, half and half.
    {640, 320, {0, 2, 4, 6}, {128, 128, 128, 128}},
    // Unchanged.
    {320, 320, {0, 1, 2, 3}, {0, 0, 0, 0}},
};

TEST(AxisMap, ShowsEachSourcePixelByItsShareOfArea) {
    for (const AxisCase& c : AXIS_CASES) {
        SCOPED_TRACE(testing::Message() << c.source << " to " << c.picture);
        AxisMap map = axis_map(c.source, c.picture);
        ASSERT_EQ(map.first.size(), static_cast<std::size_t>(c.picture));
        ASSERT_EQ(map.share.size(), static_cast<std::size_t>(c.picture));
        for (std::size_t i = 0; i < c.first.size(); ++i) {
            EXPECT_EQ(map.first[i], c.first[i]) << i;
            EXPECT_EQ(map.share[i], c.share[i]) << i;
        }
        // Whatever the sizes, the map keeps inside the source and ends on its last pixel.
        for (int i = 0; i < c.picture; ++i) {
            ASSERT_GE(map.first[i], 0);
            ASSERT_LT(map.first[i] + (map.share[i] ? 1 : 0), c.source);
            ASSERT_LT(map.share[i], 256);
            if (i > 0) {
                ASSERT_GE(map.first[i], map.first[i - 1]);
            }
        }
        EXPECT_EQ(map.first.back() + (map.share.back() ? 1 : 0), c.source - 1);
    }
}

// Every source pixel gets its own area's worth of picture, within a pixel, so
// rows and columns stay even.
TEST(AxisMap, GivesEverySourcePixelTheSameArea) {
    for (auto [source, picture] : {std::pair{200, 720}, {200, 961}, {320, 1001}, {200, 1080}, {640, 960}}) {
        SCOPED_TRACE(testing::Message() << source << " to " << picture);
        AxisMap map = axis_map(source, picture);
        std::vector<int> area(source, 0);  // in 256ths of a picture pixel
        for (int i = 0; i < picture; ++i) {
            area[map.first[i]] += 256 - map.share[i];
            if (map.share[i]) area[map.first[i] + 1] += map.share[i];
        }
        const double each = 256.0 * picture / source;
        for (int k = 0; k < source; ++k) ASSERT_NEAR(area[k], each, 256.0) << k;
    }
}

// Picture row 3 mixes source rows 0 and 1, row 7 rows 1 and 2: a change in
// row 1 shows in rows 3 to 7 only.
TEST(AxisMap, FindsThePictureRowsThatShowAChangedRow) {
    AxisMap rows = axis_map(200, 720);
    bool changed[200] = {};
    changed[1] = true;
    std::vector<int> shown;
    for (int y = 0; y < 720; ++y)
        if (shows_changed_source(rows, y, changed)) shown.push_back(y);
    EXPECT_EQ(shown, (std::vector<int>{3, 4, 5, 6, 7}));
}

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

TEST(FrameConvert, TextCellsShowTheirGlyphsInTheirColours) {
    std::vector<std::uint16_t> cells(TEXT_MODE_COLUMNS * TEXT_MODE_ROWS, 7 << 8 | ' ');
    cells[0] = 0x1E << 8 | 'A';                            // yellow on blue, top left
    cells[24 * TEXT_MODE_COLUMNS + 79] = 0x07 << 8 | 219;  // full block, bottom right
    cells[1] = 0xFC << 8 | 219;                            // the blink bit is no colour
    std::vector<std::uint8_t> out(TEXT_PICTURE_WIDTH * TEXT_PICTURE_HEIGHT, 0xEE);
    text_mode_picture(cells.data(), out.data());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool lit = VGA_FONT[static_cast<unsigned char>('A')][y] & (0x80 >> x);
            ASSERT_EQ(out[y * TEXT_PICTURE_WIDTH + x], lit ? 14 : 1) << x << "," << y;
            ASSERT_EQ(out[y * TEXT_PICTURE_WIDTH + 8 + x], 12);
            ASSERT_EQ(out[(192 + y) * TEXT_PICTURE_WIDTH + 632 + x], 7);
            ASSERT_EQ(out[y * TEXT_PICTURE_WIDTH + 16 + x], 0);  // a blank
        }
}

}  // namespace

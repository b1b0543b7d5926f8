/*
 * Keeps a 320 x 200 picture of one-byte colours and a grid of text cells in one shared object, and
 * draws by changing that memory. Coordinates go through to_pixel first; rows and fills are then
 * clipped to the screen, while block copies must lie on it entirely. Drawing also moves the
 * current point, which later calls may start from. The functions at the end give a host the mode,
 * the live arrays and a change counter.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devices/contract.h"
#include "devices/screen/screen_host.h"
#include "devices/screen/screen_state.h"

ScreenState screen;

namespace {

void clear_text_cells() {
    for (auto& row : screen.text_cells)
        for (auto& cell : row) cell = BLANK_TEXT_CELL;
}

// A block rectangle must lie on the screen entirely: anything else is a fault
// in the calling code, so stop loudly instead of touching memory outside the screen.
void require_on_screen(const char* call, int x1, int y1, int x2, int y2) {
    // Two opposite corners on the screen are enough, since every other point of the rectangle lies
    // between them.
    if (on_screen(x1, y1) && on_screen(x2, y2)) return;
    contract_fault("%s: rectangle (%d, %d)-(%d, %d) is not on the 320 x 200 screen", call, x1, y1, x2, y2);
}

}  // namespace

void enter_graphics_mode() {
    screen.mode = ScreenMode::graphics;
    std::memset(screen.pixels, 0, sizeof screen.pixels);
    // The current point starts at the centre, (160, 100). The text cells are left as they are,
    // just as enter_text_mode leaves the pixels.
    screen.current_x = SCREEN_WIDTH / 2;
    screen.current_y = SCREEN_HEIGHT / 2;
    screen.drawing_colour = 15;
    screen.text_colour = 15;
    screen.cursor_row = 1;
    screen.cursor_column = 1;
    ++screen.change_count;
}

void enter_text_mode() {
    screen.mode = ScreenMode::text;
    clear_text_cells();
    screen.text_colour = 7;
    screen.cursor_row = 1;
    screen.cursor_column = 1;
    ++screen.change_count;
}

void clear_screen() {
    // Only the memory of the current mode is cleared. Colours and the current point stay, unlike
    // on entering graphics mode.
    if (screen.mode == ScreenMode::graphics)
        std::memset(screen.pixels, 0, sizeof screen.pixels);
    else
        clear_text_cells();
    screen.cursor_row = 1;
    screen.cursor_column = 1;
    ++screen.change_count;
}

void set_pixel(single x, single y, int16 colour) {
    int px = to_pixel(x), py = to_pixel(y);
    plot(px, py, static_cast<std::uint8_t>(colour));
    move_to(px, py, colour);
}

int16 read_pixel(single x, single y) {
    int px = to_pixel(x), py = to_pixel(y);
    // Pixels are unsigned bytes, 0 to 255, so -1 cannot be mistaken for a colour.
    if (screen.mode != ScreenMode::graphics || !on_screen(px, py)) return -1;
    return screen.pixels[py][px];
}

void plot_line(int x1, int y1, int x2, int y2, std::uint8_t colour) {
    if (y1 == y2) {  // the common case: a row, clipped in one go
        if (y1 < 0 || y1 >= SCREEN_HEIGHT) return;
        // A row from 330 to 300 becomes 300 to 319, 20 pixels. One from 330 to 340 leaves left 330
        // and right 319, and the test below skips it; its length would otherwise be negative and
        // turn into a huge size.
        int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), SCREEN_WIDTH - 1);
        if (left <= right) std::memset(&screen.pixels[y1][left], colour, static_cast<std::size_t>(right - left + 1));
        return;
    }
    // Bresenham, both ends included.
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        plot(x1, y1, colour);
        if (x1 == x2 && y1 == y2) break;
        // Taken once, before either step changes `error`, so that both tests judge the same value
        // and a diagonal move can take both. From (0, 0) to (2, 1), error starts at 1 and the
        // points are (0, 0), (1, 1) and (2, 1).
        int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y1 += sy;
        }
    }
}

void draw_line(single x1, single y1, single x2, single y2, int16 colour) {
    int ax = to_pixel(x1), ay = to_pixel(y1), bx = to_pixel(x2), by = to_pixel(y2);
    plot_line(ax, ay, bx, by, static_cast<std::uint8_t>(colour));
    move_to(bx, by, colour);
}

void draw_box(single x1, single y1, single x2, single y2, int16 colour) {
    int ax = to_pixel(x1), ay = to_pixel(y1), bx = to_pixel(x2), by = to_pixel(y2);
    auto c = static_cast<std::uint8_t>(colour);
    // The four sides share their corners, which are drawn twice in the same colour. The corners
    // may come in either order, and the current point ends on the second.
    plot_line(ax, ay, bx, ay, c);
    plot_line(ax, by, bx, by, c);
    plot_line(ax, ay, ax, by, c);
    plot_line(bx, ay, bx, by, c);
    move_to(bx, by, colour);
}

namespace {

void fill_pixels(int ax, int ay, int bx, int by, int16 colour) {
    int left = std::max(std::min(ax, bx), 0), right = std::min(std::max(ax, bx), SCREEN_WIDTH - 1);
    int top = std::max(std::min(ay, by), 0), bottom = std::min(std::max(ay, by), SCREEN_HEIGHT - 1);
    // A box wholly to the left or right has left past right and fills nothing; one wholly above or
    // below gives an empty loop. The current point still moves to the unclipped corner.
    if (left <= right)
        for (int y = top; y <= bottom; ++y)
            std::memset(&screen.pixels[y][left], colour, static_cast<std::size_t>(right - left + 1));
    move_to(bx, by, colour);
}

}  // namespace

void fill_box(single x1, single y1, single x2, single y2, int16 colour) {
    fill_pixels(to_pixel(x1), to_pixel(y1), to_pixel(x2), to_pixel(y2), colour);
}

void fill_box_step(single x1, single y1, single dx, single dy, int16 colour) {
    int ax = to_pixel(x1), ay = to_pixel(y1);
    // The step is converted by itself and then added, so the size in pixels does not depend on
    // where the box starts. Both edges count: a step of 9 pixels covers 10.
    fill_pixels(ax, ay, ax + to_pixel(dx), ay + to_pixel(dy), colour);
}

void capture_block(single x1, single y1, single x2, single y2, BlockImage& image) {
    int ax = to_pixel(x1), ay = to_pixel(y1), bx = to_pixel(x2), by = to_pixel(y2);
    // Checked before any copying, because the row copies below do no clipping.
    require_on_screen("capture_block", ax, ay, bx, by);
    int left = std::min(ax, bx), top = std::min(ay, by);
    int width = std::abs(bx - ax) + 1, height = std::abs(by - ay) + 1;
    if (width * height > BlockImage::CAPACITY)
        contract_fault("capture_block: %d x %d pixels do not fit a block image of %d", width, height,
                       BlockImage::CAPACITY);
    // The width is kept in bits, eight to a pixel, so 16 pixels are stored as 128; put_block
    // divides by 8 to get them back.
    image.width_bits = static_cast<int16>(width * 8);
    image.height = static_cast<int16>(height);
    // Rows are packed without gaps, `width` bytes apart, and put_block must step through them the
    // same way.
    for (int row = 0; row < height; ++row)
        std::memcpy(&image.pixels[row * width], &screen.pixels[top + row][left], static_cast<std::size_t>(width));
    // The current point goes to the second corner given, whereas put_block leaves it at the top
    // left. The picture is only read, so the change count stays.
    screen.current_x = bx;
    screen.current_y = by;
}

void put_block(single x, single y, const BlockImage& image) {
    int left = to_pixel(x), top = to_pixel(y);
    int width = image.width_bits / 8, height = image.height;
    require_on_screen("put_block", left, top, left + width - 1, top + height - 1);
    for (int row = 0; row < height; ++row)
        std::memcpy(&screen.pixels[top + row][left], &image.pixels[row * width], static_cast<std::size_t>(width));
    screen.current_x = left;
    screen.current_y = top;
    ++screen.change_count;
}

ScreenMode screen_mode() { return screen.mode; }
// Points into the live picture, row after row, so later drawing shows through it;
// recording_picture_crc reads it as one run of bytes.
const std::uint8_t* screen_pixels() { return &screen.pixels[0][0]; }
const std::uint16_t* text_mode_cells() { return &screen.text_cells[0][0]; }
std::uint32_t screen_change_count() { return screen.change_count; }

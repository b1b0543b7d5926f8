#pragma once
#include <cstdint>

#include "devices/screen/screen_host.h"

// The picture a host shows: the current screen as colour indices, in the
// mode it is in, and the rows of it that differ from what the host last
// showed, so that only they are converted and sent on.

// Room for the largest picture, the text mode's.
constexpr int MOST_PICTURE_PIXELS = TEXT_PICTURE_WIDTH * TEXT_PICTURE_HEIGHT;
constexpr int MOST_PICTURE_ROWS = TEXT_PICTURE_HEIGHT;
static_assert(SCREEN_WIDTH * SCREEN_HEIGHT <= MOST_PICTURE_PIXELS && SCREEN_HEIGHT <= MOST_PICTURE_ROWS);

// Colour indices, row after row.
struct Picture {
    const std::uint8_t* pixels;
    int width, height;
};

// The screen as it is now: in graphics mode its own pixels (320 x 200), in
// text mode its cells drawn in the font (640 x 200) into `text_pixels`, which
// holds MOST_PICTURE_PIXELS.
Picture current_picture(std::uint8_t* text_pixels);

// What a host last showed, and which of its rows the last marking changed.
struct ShownPicture {
    std::uint8_t pixels[MOST_PICTURE_PIXELS];
    int width = 0, height = 0;  // nothing shown yet
    bool changed[MOST_PICTURE_ROWS];
};

// Marks the rows of `picture` that differ from those shown, and takes them
// as shown. Every row counts as changed when `whole` is set or the picture's
// size is not that of the one shown. False when no row changed.
bool mark_changed_rows(ShownPicture& shown, const Picture& picture, bool whole);

// The first changed row and one past the last, as marked; first == end when
// none changed.
struct RowSpan {
    int first, end;
};
RowSpan changed_row_span(const ShownPicture& shown);

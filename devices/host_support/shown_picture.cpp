/*
 * Picks the picture for the current screen mode and finds which rows differ from the copy kept of
 * the last one. Marking updates that copy and the row flags, which the span function then reads,
 * so it must run after marking.
 */
#include "devices/host_support/shown_picture.h"

#include <cstddef>
#include <cstring>

#include "devices/contract.h"

Picture current_picture(std::uint8_t* text_pixels) {
    if (screen_mode() == ScreenMode::graphics) return Picture{screen_pixels(), SCREEN_WIDTH, SCREEN_HEIGHT};
    text_mode_picture(text_mode_cells(), text_pixels);
    return Picture{text_pixels, TEXT_PICTURE_WIDTH, TEXT_PICTURE_HEIGHT};
}

bool mark_changed_rows(ShownPicture& shown, const Picture& picture, bool whole) {
    // The height is known to be positive before it divides, and dividing avoids a product that
    // could overflow.
    if (picture.width <= 0 || picture.height <= 0 || picture.height > MOST_PICTURE_ROWS ||
        picture.width > MOST_PICTURE_PIXELS / picture.height)
        contract_fault("a picture of %d x %d does not fit", picture.width, picture.height);
    // The kept rows were laid out for the old width, so comparing them would mean nothing.
    if (picture.width != shown.width || picture.height != shown.height) {
        shown.width = picture.width;
        shown.height = picture.height;
        whole = true;
    }
    const auto row_bytes = static_cast<std::size_t>(picture.width);
    bool any = false;
    for (int y = 0; y < picture.height; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * row_bytes;
        bool& changed = shown.changed[y];
        changed = whole || std::memcmp(picture.pixels + at, shown.pixels + at, row_bytes) != 0;
        if (!changed) continue;
        std::memcpy(shown.pixels + at, picture.pixels + at, row_bytes);
        any = true;
    }
    return any;
}

// Changes in rows 3 and 7 give 3 to 8, end excluded, unchanged rows between included; no change
// gives an empty span.
RowSpan changed_row_span(const ShownPicture& shown) {
    int first = 0, end = shown.height;
    while (first < end && !shown.changed[first]) ++first;
    while (end > first && !shown.changed[end - 1]) --end;
    return RowSpan{first, end};
}

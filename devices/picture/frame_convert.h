#pragma once
#include <cstdint>
#include <vector>

#include "devices/picture/letterbox.h"

// Turning the screen device's contents into 32-bit window pixels, enlarged to
// the picture's size in the window. Host-free, so it can be tested and timed
// on its own.

// The 256 colours as pixels of a 32-bit format with one byte per channel.
struct WindowPalette {
    std::uint32_t colour[256];
};

// The VGA default palette with red, green and blue at the given bit shifts and
// `opaque_bits` (an alpha channel's mask) set. The default is XRGB8888
// (0x00RRGGBB).
WindowPalette make_window_palette(int red_shift = 16, int green_shift = 8, int blue_shift = 0,
                                  std::uint32_t opaque_bits = 0);

// Picture pixels that start in source pixel `source`: `whole` that show it
// alone, then, when `share` is not 0, one that shows `share` of 256 of the next.
struct ColumnRun {
    std::int32_t source;
    std::uint16_t whole, share;
};

// The enlargement of a source picture of colour indices to the picture in the
// window, with the rows it last made, so that a frame mixing two source rows
// makes each of them once.
struct Enlargement {
    int source_width = 0, source_height = 0;
    int width = 0, height = 0;
    AxisMap columns, rows;
    std::vector<ColumnRun> column_runs;
    int column_factor = 0;               // every source column exactly this wide, else 0
    std::vector<std::uint32_t> line[2];  // source rows enlarged across
    int line_row[2] = {-1, -1};          // which source row each holds
};

// Sets up an enlargement of source_width x source_height pixels to width x height.
void set_enlargement(Enlargement& enlargement, int source_width, int source_height, int width, int height);

// Picture rows [first_row, end_row) from `source` (row-major colour indices of
// the enlargement's source size) through `palette`, into `out`, which holds
// row first_row with following rows `pitch_bytes` apart. Pixels that mix two
// colours mix each byte of their pixels.
void enlarge_rows(Enlargement& enlargement, const std::uint8_t* source, const WindowPalette& palette, int first_row,
                  int end_row, void* out, int pitch_bytes);

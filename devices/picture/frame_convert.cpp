#include "devices/picture/frame_convert.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "devices/screen/screen.h"
#include "devices/screen/vga_tables.h"

namespace {

// Each byte of a and b mixed, b's share being `share` of 256, rounded.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t share) {
    const std::uint32_t keep = 256 - share;
    const std::uint32_t even = ((a & 0x00FF00FF) * keep + (b & 0x00FF00FF) * share + 0x00800080) >> 8 & 0x00FF00FF;
    const std::uint32_t odd = ((a >> 8 & 0x00FF00FF) * keep + (b >> 8 & 0x00FF00FF) * share + 0x00800080) & 0xFF00FF00;
    return even | odd;
}

// Two lines mixed pixel by pixel: each byte widened to 16 bits, where the
// sums cannot overflow (255 * 256 + 128 < 65536). SSE2, which every x86-64
// processor has, mixes four pixels at a time.
void mix_lines(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t share, int width,
               std::uint32_t* out) {
    int x = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep = _mm_set1_epi16(static_cast<short>(256 - share));
    const __m128i take = _mm_set1_epi16(static_cast<short>(share));
    const __m128i half = _mm_set1_epi16(128);
    auto mix_half = [&](__m128i a, __m128i b) {
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, keep), _mm_mullo_epi16(b, take));
        return _mm_srli_epi16(_mm_add_epi16(sum, half), 8);
    };
    for (; x + 4 <= width; x += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + x));
        const __m128i low = mix_half(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
        const __m128i high = mix_half(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
    }
#endif
    for (; x < width; ++x) out[x] = mix(upper[x], lower[x], share);
}

// One source row across: each run's colour repeated, then the pixel it shares
// with the next source pixel.
void enlarge_across(const std::uint8_t* source_row, const WindowPalette& palette, const Enlargement& e,
                    std::uint32_t* out) {
    // A whole factor across (1:1, or 3 in the default window) mixes nothing.
    switch (e.column_factor) {
        case 1:
            for (int x = 0; x < e.source_width; ++x) out[x] = palette.colour[source_row[x]];
            return;
        case 3:
            for (int x = 0; x < e.source_width; ++x, out += 3) out[0] = out[1] = out[2] = palette.colour[source_row[x]];
            return;
        default: break;
    }
    for (const ColumnRun& run : e.column_runs) {
        const std::uint32_t colour = palette.colour[source_row[run.source]];
        for (int i = 0; i < run.whole; ++i) *out++ = colour;
        if (run.share) *out++ = mix(colour, palette.colour[source_row[run.source + 1]], run.share);
    }
}

// Source row `row` enlarged across, made at most once per enlarge_rows call.
// Rows are asked for in rising order, so the older line is the one to reuse.
const std::uint32_t* enlarged_line(Enlargement& e, const std::uint8_t* source, const WindowPalette& palette, int row) {
    for (int i = 0; i < 2; ++i)
        if (e.line_row[i] == row) return e.line[i].data();
    const int slot = e.line_row[0] <= e.line_row[1] ? 0 : 1;
    enlarge_across(source + static_cast<std::ptrdiff_t>(row) * e.source_width, palette, e, e.line[slot].data());
    e.line_row[slot] = row;
    return e.line[slot].data();
}

}  // namespace

WindowPalette make_window_palette(int red_shift, int green_shift, int blue_shift, std::uint32_t opaque_bits) {
    WindowPalette palette{};
    for (int i = 0; i < 256; ++i)
        palette.colour[i] = std::uint32_t{VGA_PALETTE[i][0]} << red_shift |
                            std::uint32_t{VGA_PALETTE[i][1]} << green_shift |
                            std::uint32_t{VGA_PALETTE[i][2]} << blue_shift | opaque_bits;
    return palette;
}

void set_enlargement(Enlargement& e, int source_width, int source_height, int width, int height) {
    e.source_width = source_width;
    e.source_height = source_height;
    e.width = width;
    e.height = height;
    e.columns = axis_map(source_width, width);
    e.rows = axis_map(source_height, height);
    // The columns as runs: the picture pixels that start in one source pixel
    // are whole ones, then at most one that straddles into the next.
    e.column_runs.clear();
    for (std::size_t x = 0; x < e.columns.first.size(); ++x) {
        const std::int32_t first = e.columns.first[x];
        if (e.column_runs.empty() || e.column_runs.back().source != first) e.column_runs.push_back({first, 0, 0});
        ColumnRun& run = e.column_runs.back();
        if (e.columns.share[x])
            run.share = e.columns.share[x];
        else
            ++run.whole;
    }
    e.column_factor = width % source_width == 0 ? width / source_width : 0;
    for (auto& line : e.line) line.assign(static_cast<std::size_t>(width), 0);
}

void enlarge_rows(Enlargement& e, const std::uint8_t* source, const WindowPalette& palette, int first_row, int end_row,
                  void* out, int pitch_bytes) {
    // The source may have changed since the last call.
    e.line_row[0] = e.line_row[1] = -1;
    auto* row_start = static_cast<unsigned char*>(out);
    const std::size_t row_bytes = static_cast<std::size_t>(e.width) * sizeof(std::uint32_t);
    for (int y = first_row; y < end_row; ++y, row_start += pitch_bytes) {
        const std::int32_t row = e.rows.first[static_cast<std::size_t>(y)];
        const std::uint32_t share = e.rows.share[static_cast<std::size_t>(y)];
        const std::uint32_t* upper = enlarged_line(e, source, palette, row);
        if (share == 0) {
            std::memcpy(row_start, upper, row_bytes);
            continue;
        }
        const std::uint32_t* lower = enlarged_line(e, source, palette, row + 1);
        mix_lines(upper, lower, share, e.width, reinterpret_cast<std::uint32_t*>(row_start));
    }
}

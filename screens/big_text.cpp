// Large lettering: every lit pixel of the 8 x 8 font becomes a box in the
// shadow colour and, one pixel up and to the left, a box in the face colour.
// The glyphs come from the screen's own text output: the text is printed on
// text row 1 and read back pixel by pixel, and stays there afterwards.
#include "screens/big_text.h"

#include "devices/screen/screen.h"

namespace {

// Colour of the scratch text: black like 0, but told apart from the cells' 0.
constexpr int16 SCRATCH_TEXT_COLOUR = 16;
constexpr std::string_view BLANKS = "                                        ";  // one text row

}  // namespace

void draw_big_text(std::string_view text, int16 x, int16 y, single scale_x, single scale_y, int16 shadow_colour,
                   int16 face_colour) {
    const auto length = text.size();
    set_text_cursor(1, 1);
    print_text(BLANKS.substr(0, length + 1), true);
    set_text_cursor(1, 1);
    set_text_colour(SCRATCH_TEXT_COLOUR);
    print_text(text, true);

    const single box_width = scale_x - 0.5f;
    const single box_height = scale_y - 0.5f;
    const single last_column = static_cast<single>(8 * length);
    const single shadow_x = x, shadow_y = y;
    const single face_x = static_cast<single>(x - 1), face_y = static_cast<single>(y - 1);
    for (single py = 0.0f; py <= 7.0f; py += 1.0f) {
        for (single px = 0.0f; px <= last_column; px += 1.0f) {
            if (read_pixel(px, py) == 0) continue;
            fill_box_step(shadow_x + scale_x * px, shadow_y + scale_y * py, box_width, box_height, shadow_colour);
            fill_box_step(face_x + scale_x * px, face_y + scale_y * py, box_width, box_height, face_colour);
        }
    }
}

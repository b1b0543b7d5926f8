#include "programs/headless/game_report.h"

#include <charconv>
#include <cstddef>

#include "state/game_state.h"

namespace {

// The fields a state line shows, in the record's order, and those it leaves
// out (arrays and images).
// clang-format off
#define STATE_FIELDS(X)                                                                                         \
    X(bricks_left) X(ball_x) X(ball_y) X(ball_dx) X(ball_dy) X(ball_radius) X(paddle_x) X(paddle_y)             \
    X(paddle_step) X(paddle_half_width) X(paddle_half_height) X(balls) X(score) X(right_key) X(left_key)        \
    X(speed) X(level_position) X(pace_counter) X(last_make_code) X(last_scan)
#define UNSHOWN_FIELDS(X) X(bricks) X(ball_image) X(paddle_image)
// clang-format on

struct FieldPlace {
    std::size_t offset, size, align;
};

#define FIELD_PLACE(name) \
    FieldPlace{offsetof(GameState, name), sizeof(GameState::name), alignof(decltype(GameState::name))},
constexpr FieldPlace FIELD_PLACES[] = {STATE_FIELDS(FIELD_PLACE) UNSHOWN_FIELDS(FIELD_PLACE)};
#undef FIELD_PLACE

constexpr std::size_t align_up(std::size_t n, std::size_t align) { return (n + align - 1) / align * align; }

// True when the listed fields lie back to back and fill the whole record, with
// no more padding between them than their alignment asks: a field added to
// GameState without being listed here leaves a hole and stops the build.
constexpr bool fields_cover_record() {
    std::size_t record_end = 0;
    for (const FieldPlace& f : FIELD_PLACES) {
        std::size_t previous_end = 0;
        for (const FieldPlace& g : FIELD_PLACES)
            if (g.offset < f.offset && g.offset + g.size > previous_end) previous_end = g.offset + g.size;
        if (f.offset != align_up(previous_end, f.align)) return false;
        if (f.offset + f.size > record_end) record_end = f.offset + f.size;
    }
    return align_up(record_end, alignof(GameState)) == sizeof(GameState);
}
static_assert(fields_cover_record(), "every GameState field must be listed in STATE_FIELDS or UNSHOWN_FIELDS");

template <typename T>
void append_number(std::string& line, T value) {
    char text[64];
    line.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

}  // namespace

void state_fields(std::string& line) {
#define APPEND_FIELD(name)     \
    line += ",\"" #name "\":"; \
    append_number(line, game.name);
    STATE_FIELDS(APPEND_FIELD)
#undef APPEND_FIELD
}

char* trace_fields(char* out, char* end) {
    for (auto value : {game.ball_x, game.ball_y, game.ball_dx, game.ball_dy}) {
        auto result = std::to_chars(out, end, value);
        if (result.ec != std::errc{} || result.ptr == end) return out;
        out = result.ptr;
        *out++ = ' ';
    }
    for (auto value : {static_cast<int32>(game.paddle_x), game.score, static_cast<int32>(game.balls),
                       static_cast<int32>(game.bricks_left)}) {
        auto result = std::to_chars(out, end, value);
        if (result.ec != std::errc{} || result.ptr == end) return out;
        out = result.ptr;
        *out++ = ' ';
    }
    return out;
}

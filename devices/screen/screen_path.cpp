// Path strings: U D L R E F G H, each with an optional pixel count (default 1),
// each a line in the drawing colour from the current point. Blanks are skipped
// and case does not matter. Anything else is a fault in the caller's string.
#include <cctype>
#include <string>

#include "devices/contract.h"
#include "devices/screen/screen_state.h"

void draw_path(std::string_view path) {
    std::size_t i = 0;
    while (i < path.size()) {
        char command = static_cast<char>(std::toupper(static_cast<unsigned char>(path[i])));
        std::size_t at = i++;
        if (command == ' ' || command == '\t') continue;
        int n = 0;
        bool has_count = false;
        while (i < path.size() && std::isdigit(static_cast<unsigned char>(path[i]))) {
            n = n * 10 + (path[i++] - '0');
            has_count = true;
            if (n > 32767) break;
        }
        if (!has_count) n = 1;
        int dx = 0, dy = 0;
        switch (command) {
            case 'U': dy = -n; break;
            case 'D': dy = n; break;
            case 'L': dx = -n; break;
            case 'R': dx = n; break;
            case 'E':
                dx = n;
                dy = -n;
                break;
            case 'F':
                dx = n;
                dy = n;
                break;
            case 'G':
                dx = -n;
                dy = n;
                break;
            case 'H':
                dx = -n;
                dy = -n;
                break;
            default:
                contract_fault("draw_path: \"%.*s\": no path command '%c' at position %zu",
                               static_cast<int>(path.size()), path.data(), path[at], at + 1);
        }
        int x = screen.current_x, y = screen.current_y;
        plot_line(x, y, x + dx, y + dy, screen.drawing_colour);
        move_to(x + dx, y + dy, screen.drawing_colour);
    }
}

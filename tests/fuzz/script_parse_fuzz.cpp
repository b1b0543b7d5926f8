// Any bytes as a script: the parser either accepts them, with events in time
// order inside the longest run (read back one by one), or refuses them with a short one-line message
// naming the file and line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "devices/headless/script.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

// libFuzzer calls this by its own name.
extern "C" int LLVMFuzzerTestOneInput(  // NOLINT(readability-identifier-naming)
    const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    Script script;
    std::string error;
    if (parse_script("f", text, script, error)) {
        std::int64_t previous = 0;
        int line = 0;
        int first_state = 0;
        bool shots = false;
        ScriptReader reader;
        for (ScriptEvent event; next_script_event(script, reader, event);) {
            check(event.time >= previous && event.time <= script.end_time);
            check(event.line >= line && event.line >= 1);
            check((event.action == ScriptAction::shot) == !event.file.empty());
            if (event.action == ScriptAction::state && !first_state) first_state = event.line;
            shots = shots || event.action == ScriptAction::shot;
            previous = event.time;
            line = event.line;
        }
        check(first_state == script.first_state_line && shots == script.shots);
        check(script.end_time >= 0 && script.end_time <= seconds_to_counts(LONGEST_RUN));
        return 0;
    }
    // "f:LINE: what", one line, no raw control bytes, and short however long
    // the line was.
    check(error.rfind("f:", 0) == 0);
    std::size_t colon = error.find(": ", 2);
    check(colon != std::string::npos && colon > 2 && error.find_first_not_of("0123456789", 2) == colon);
    for (char c : error) check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    check(error.size() <= 400);
    return 0;
}

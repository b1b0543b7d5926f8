// Any script the parser accepts, run on the virtual clock for a few seconds:
// the game and the host must neither crash nor misbehave under the sanitizers.
// The run works in a private folder, and a script whose shots name a file
// anywhere else is left out, so shots land only there (emptied after each
// input); state lines go to /dev/null.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "devices/headless/headless_host.h"
#include "devices/headless/script.h"
#include "game/game_state.h"
#include "game/start_up.h"

namespace {

std::string folder_path;

void empty_folder() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder_path, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

void remove_folder() {
    empty_folder();
    rmdir(folder_path.c_str());
}

bool shots_stay_in_folder(const Script& script) {
    ScriptReader reader;
    for (ScriptEvent event; next_script_event(script, reader, event);)
        if (event.action == ScriptAction::shot && event.file.find('/') != std::string_view::npos) return false;
    return true;
}

}  // namespace

// libFuzzer calls these by its own names.
extern "C" int LLVMFuzzerInitialize(int*, char***) {  // NOLINT(readability-identifier-naming)
    char folder[] = "/tmp/plinkvort-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    folder_path = folder;
    if (chdir(folder) != 0) std::abort();
    std::atexit(remove_folder);
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(  // NOLINT(readability-identifier-naming)
    const std::uint8_t* data, std::size_t size) {
    Script script;
    std::string error;
    if (!parse_script("f", std::string(reinterpret_cast<const char*>(data), size), script, error)) return 0;
    if (!shots_stay_in_folder(script)) return 0;
    game = GameState{};
    HeadlessOptions options;
    options.exit_process = false;
    options.time_limit = seconds_to_counts(3.0);
    if (!headless_start(options, std::move(script), error)) std::abort();
    try {
        start_up();
    } catch (const HeadlessStop& stop) {
        // The end of the script, the game's own exit or the time limit; a
        // failed shot would be status 2.
        if (stop.status == 2) std::abort();
    }
    empty_folder();
    return 0;
}

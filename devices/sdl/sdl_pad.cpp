#include "devices/sdl/sdl_pad.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "devices/host_driver/host_driver.h"
#include "devices/host_support/pad_map.h"
#include "devices/host_support/quoted_text.h"
#include "devices/host_support/small_file.h"

namespace {

struct Pad {
    SDL_GameController* controller;
    SDL_JoystickID id;
    PadHolds holds;
    int wake_fd;  // or -1
};

struct PadsState {
    Pad pad[MOST_PADS];
    int count;
    bool focused = true;
    bool open;
};

PadsState pads;

void send(const KeyEdges& edges) {
    for (int i = 0; i < edges.count; ++i) {
        if (edges.edge[i].down)
            driver_key_down(edges.edge[i].key);
        else
            driver_key_up(edges.edge[i].key);
    }
}

Pad* pad_with_id(SDL_JoystickID id) {
    for (int i = 0; i < pads.count; ++i)
        if (pads.pad[i].id == id) return &pads.pad[i];
    return nullptr;
}

// Event devices speak only when something changes: those can wake the host.
int open_wake_fd(SDL_GameController* controller) {
    const char* path = SDL_GameControllerPath(controller);
    constexpr const char EVENT_DEVICE[] = "/dev/input/event";
    if (!path || std::strncmp(path, EVENT_DEVICE, sizeof EVENT_DEVICE - 1) != 0) return -1;
    return open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

void close_wake_fd(Pad& pad) {
    if (pad.wake_fd >= 0) close(pad.wake_fd);
    pad.wake_fd = -1;
}

void open_controller(int device_index) {
    if (!SDL_IsGameController(device_index)) return;
    if (pad_with_id(SDL_JoystickGetDeviceInstanceID(device_index))) return;
    if (pads.count == MOST_PADS) return;
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (!controller) {
        const char* name = SDL_GameControllerNameForIndex(device_index);
        std::fprintf(stderr, "plinkvort: cannot open the game controller %s (%s)\n", name ? name : "without a name",
                     SDL_GetError());
        return;
    }
    SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
    pads.pad[pads.count++] = Pad{controller, SDL_JoystickInstanceID(joystick), PadHolds{}, open_wake_fd(controller)};
}

void close_controller(SDL_JoystickID id) {
    Pad* pad = pad_with_id(id);
    if (!pad) return;
    send(pad_let_go(pad->holds, shared_key_holds()));
    close_wake_fd(*pad);
    SDL_GameControllerClose(pad->controller);
    *pad = pads.pad[--pads.count];
}

std::optional<PadInput> input_for_button(std::uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadInput::dpad_up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadInput::dpad_down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadInput::dpad_left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadInput::dpad_right;
        case SDL_CONTROLLER_BUTTON_A: return PadInput::a;
        case SDL_CONTROLLER_BUTTON_B: return PadInput::b;
        case SDL_CONTROLLER_BUTTON_Y: return PadInput::y;
        case SDL_CONTROLLER_BUTTON_START: return PadInput::start;
        case SDL_CONTROLLER_BUTTON_BACK: return PadInput::back;
        default: return std::nullopt;
    }
}

void button(const SDL_ControllerButtonEvent& event) {
    Pad* pad = pad_with_id(event.which);
    std::optional<PadInput> input = input_for_button(event.button);
    if (!pad || !input || !pads.focused) return;
    send(pad_input_changed(pad->holds, shared_key_holds(), *input, event.state == SDL_PRESSED));
}

void axis(const SDL_ControllerAxisEvent& event) {
    Pad* pad = pad_with_id(event.which);
    if (!pad || !pads.focused) return;
    if (event.axis == SDL_CONTROLLER_AXIS_LEFTX)
        send(pad_stick_moved(pad->holds, shared_key_holds(), StickAxis::x, event.value));
    if (event.axis == SDL_CONTROLLER_AXIS_LEFTY)
        send(pad_stick_moved(pad->holds, shared_key_holds(), StickAxis::y, event.value));
}

// The mapping file named by SDL_GAMECONTROLLERCONFIG_FILE is read here, not
// by SDL: SDL opens it with a plain blocking open (a FIFO nobody writes would
// hold the window for good, deaf to its close button) and adds its lines in
// time that grows with the square of their number. So the file is read as a
// small file (opened without waiting, a regular file of at most 1 MiB), and
// its text is handed to SDL from memory; any other is named on stderr with
// the reason and skipped.

// Takes the file's name away from SDL before its controller subsystem starts
// (an override beats the environment), and says where to find the file.
const char* take_mapping_file_name() {
    const char* path = std::getenv("SDL_GAMECONTROLLERCONFIG_FILE");
    SDL_SetHintWithPriority(SDL_HINT_GAMECONTROLLERCONFIG_FILE, "", SDL_HINT_OVERRIDE);
    return path && *path ? path : nullptr;
}

void add_mapping_file(const char* path) {
    std::string text, problem;
    if (read_small_file(path, text, problem)) {
        SDL_RWops* memory = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
        if (memory && SDL_GameControllerAddMappingsFromRW(memory, 1) >= 0) return;
        problem = SDL_GetError();
    }
    std::fprintf(stderr, "plinkvort: cannot read the controller mappings in '%s' (%s)\n", quoted(path).c_str(),
                 problem.c_str());
}

}  // namespace

void pad_open() {
    const char* mapping_file = take_mapping_file_name();
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "plinkvort: no game controllers (%s)\n", SDL_GetError());
        return;
    }
    // Before the controllers present are opened, so that a joystick the file
    // maps is opened as a controller.
    if (mapping_file) add_mapping_file(mapping_file);
    pads.open = true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) open_controller(i);
}

bool pad_handle(const SDL_Event& event) {
    if (!pads.open) return false;
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: open_controller(event.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: close_controller(event.cdevice.which); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: button(event.cbutton); return true;
        case SDL_CONTROLLERAXISMOTION: axis(event.caxis); return true;
        default: return false;
    }
}

int pad_wake_fds(pollfd* fds, int capacity) {
    int count = 0;
    for (int i = 0; i < pads.count && count < capacity; ++i)
        if (pads.pad[i].wake_fd >= 0) fds[count++] = pollfd{pads.pad[i].wake_fd, POLLIN, 0};
    return count;
}

bool pad_drain_wake_fds() {
    bool arrived = false;
    for (int i = 0; i < pads.count; ++i) {
        Pad& pad = pads.pad[i];
        if (pad.wake_fd < 0) continue;
        char events[1024];
        ssize_t got = 0;
        while ((got = read(pad.wake_fd, events, sizeof events)) > 0) arrived = true;
        // A device gone (unplugged before SDL has said so) would wake every
        // wait at once: its descriptor is closed; SDL's own notices it.
        if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            close_wake_fd(pad);
            arrived = true;
        }
    }
    return arrived;
}

void pad_focus(bool focused) {
    pads.focused = focused;
    if (focused) return;
    for (int i = 0; i < pads.count; ++i) send(pad_let_go(pads.pad[i].holds, shared_key_holds()));
}

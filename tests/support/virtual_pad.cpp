/*
 * Keeps one SDL virtual joystick in `pad` and feeds it button and stick changes, while keyboard
 * keys go into the event queue directly. plug_in must succeed before the other pad functions are
 * used. Each change is also noted in `pad`, so that the matching check can compare it with what
 * SDL reports.
 */
#include "tests/support/virtual_pad.h"

namespace {

struct VirtualPad {
    SDL_JoystickID id = -1;
    SDL_Joystick* joystick = nullptr;
    int button;  // the last change
    bool down;
    Sint16 stick_x;
};

VirtualPad pad;

constexpr int PLAIN_AXES = 2, PLAIN_BUTTONS = 4;
// A USB maker and product of its own: SDL finds mappings by them.
constexpr Uint16 PLAIN_VENDOR = 0x1234, PLAIN_PRODUCT = 0x5678;

// Multiplies before dividing, so the percentage keeps its precision: -51 becomes -16711.
Sint16 axis_value(int percent) { return static_cast<Sint16>(percent * SDL_JOYSTICK_AXIS_MAX / 100); }

}  // namespace

bool plug_in(PadKind kind) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    if (kind == PadKind::controller) {
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "PlinkVORT test pad";
    } else {
        desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.naxes = PLAIN_AXES;
        desc.nbuttons = PLAIN_BUTTONS;
        desc.vendor_id = PLAIN_VENDOR;
        desc.product_id = PLAIN_PRODUCT;
        desc.name = "PlinkVORT plain test stick";
    }
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return false;
    pad.joystick = SDL_JoystickOpen(index);
    if (!pad.joystick) return false;
    // Device indices shift as joysticks come and go; the instance id stays with this one, so
    // unplug_pad searches by it.
    pad.id = SDL_JoystickInstanceID(pad.joystick);
    return true;
}

void unplug_pad() {
    SDL_JoystickClose(pad.joystick);
    pad.joystick = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == pad.id) SDL_JoystickDetachVirtual(i);
    pad.id = -1;
}

std::string pad_guid() {
    // 32 hex digits and the terminating zero.
    char text[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(pad.joystick), text, sizeof text);
    return text;
}

void pad_button(int button, bool down) {
    pad.button = button;
    pad.down = down;
    // SDL applies a virtual button at its next joystick update, so pad_button_taken can be false
    // until then.
    SDL_JoystickSetVirtualButton(pad.joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
}

void pad_stick_x(int percent) {
    pad.stick_x = axis_value(percent);
    SDL_JoystickSetVirtualAxis(pad.joystick, SDL_CONTROLLER_AXIS_LEFTX, pad.stick_x);
}

// SDL finds a controller by instance id only once it has been opened as one; the joystick opened
// in plug_in does not count.
bool pad_opened() { return SDL_GameControllerFromInstanceID(pad.id) != nullptr; }

bool pad_button_taken() { return SDL_JoystickGetButton(pad.joystick, pad.button) == (pad.down ? 1 : 0); }
bool pad_stick_taken() { return SDL_JoystickGetAxis(pad.joystick, SDL_CONTROLLER_AXIS_LEFTX) == pad.stick_x; }

// A pushed event does not alter SDL's own keyboard state; only code that reads the queue sees the
// key.
void keyboard_key(SDL_Scancode scancode, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    SDL_PushEvent(&event);
}

// Peeking with no buffer counts the waiting key events and leaves them queued.
bool keys_taken() { return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYUP) == 0; }

#include "devices/sdl/sdl_x11.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "devices/host_support/pad_map.h"
#include "devices/sdl/sdl_audio.h"
#include "devices/sdl/sdl_pad.h"

namespace {

XErrorHandler sdl_error_handler = nullptr;
bool handler_installed = false;
Window watched = 0;
Display* display = nullptr;
std::atomic<bool> gone{false};
int real_width = 0, real_height = 0;

// Errors about the watched window mean it is gone; every other error goes to
// the handler SDL installed.
int on_x_error(Display* connection, XErrorEvent* error) {
    const bool about_window = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (watched != 0 && about_window && error->resourceid == watched) {
        gone = true;
        return 0;
    }
    return sdl_error_handler ? sdl_error_handler(connection, error) : 0;
}

// The connection to the display broke: the X server ended, as it does when
// the player logs out. Xlib would end the program with status 1 from inside
// its call, running every static destructor while the sound thread still
// runs; instead the speaker stops, the sound thread is ended (or left, if its
// driver holds it), and the program ends as a closed window does. Xlib ends
// the program itself if this returns, so it never does.
void (*display_gone_words)() = nullptr;

int on_x_io_error(Display*) {
    static bool ending = false;
    if (!ending) {
        ending = true;
        std::fprintf(stderr, "plinkvort: the display went away\n");
        sdl_audio_close();
        if (display_gone_words) display_gone_words();
    }
    _exit(0);
}

}  // namespace

void x11_watch_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    watched = info.info.x11.window;
    display = info.info.x11.display;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, watched, &attributes)) {
        real_width = attributes.width;
        real_height = attributes.height;
    }
    if (!handler_installed) {
        sdl_error_handler = XSetErrorHandler(on_x_error);
        XSetIOErrorHandler(on_x_io_error);
        handler_installed = true;
    }
    // The window's destruction comes as an X event of its own.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool x11_window_destroyed(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    return watched != 0 && x.type == DestroyNotify && x.xdestroywindow.window == watched;
}

bool x11_note_event(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (watched == 0) return false;
    if (x.type == Expose && x.xexpose.window == watched) return true;
    if (x.type != ConfigureNotify || x.xconfigure.window != watched) return false;
    const bool resized = x.xconfigure.width != real_width || x.xconfigure.height != real_height;
    real_width = x.xconfigure.width;
    real_height = x.xconfigure.height;
    return resized;
}

bool x11_window_size(int& width, int& height) {
    if (watched == 0 || real_width <= 0 || real_height <= 0) return false;
    width = real_width;
    height = real_height;
    return true;
}

bool x11_window_gone() { return gone.load(); }

void x11_on_display_gone(void (*last_words)()) { display_gone_words = last_words; }

bool x11_wait_for_events(int milliseconds) {
    if (!display) return false;
    // Events SDL or Xlib already hold are not waited for.
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
    XFlush(display);
    if (XEventsQueued(display, QueuedAlready) > 0) return true;
    // Controller input since the last wait ends this one at once; the
    // controllers' devices wake it as the display's connection does.
    if (pad_drain_wake_fds()) return true;
    pollfd fds[1 + MOST_PADS];
    fds[0] = pollfd{ConnectionNumber(display), POLLIN, 0};
    const int count = 1 + pad_wake_fds(fds + 1, MOST_PADS);
    poll(fds, static_cast<nfds_t>(count), milliseconds);
    pad_drain_wake_fds();
    return true;
}

#pragma once
#include <SDL.h>

// The window on X11, where another program can destroy it (xdotool
// windowclose, a crashed window manager). Xlib's default answer to the errors
// that follow is to end the program with a message; instead the host learns
// the window is gone and ends as a closed window does. So it does when the
// display's connection breaks (the X server ends, as at logout).

// Watches `window` from now on: its destruction and the errors about it. Does
// nothing on other video drivers.
void x11_watch_window(SDL_Window* window);

// Called when the display's connection breaks, just before the program ends
// (to finish what must be finished, as a recording); none by default.
void x11_on_display_gone(void (*last_words)());

// An SDL_SYSWMEVENT: whether it tells that the watched window was destroyed.
bool x11_window_destroyed(const SDL_Event& event);

// Notes what an SDL_SYSWMEVENT tells of the watched window's size: true when
// the window's size changed or a part of it was exposed, so that it needs its
// whole picture again.
bool x11_note_event(const SDL_Event& event);

// The watched window's size as the X server has it: what the window really
// covers. SDL takes the window to be the whole display as soon as it asks for
// full screen, but without a window manager (or with one that refuses) the
// window keeps its size, and a picture laid out for the display would be cut
// off. False when no window is watched.
bool x11_window_size(int& width, int& height);

// An X error said the watched window no longer exists.
bool x11_window_gone();

// Waits up to `milliseconds` for X events or controller input (sdl_pad.h),
// without SDL's own event wait: that one sends the window a message over a
// second connection each time an event arrives while it waits, which costs
// another wake-up, and it polls every millisecond while any joystick is
// plugged in. Returns false (having
// waited for nothing) when the window is not on X11; the caller then waits
// through SDL.
bool x11_wait_for_events(int milliseconds);

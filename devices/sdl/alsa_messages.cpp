/*
 * Captures the first ALSA error message raised after a hold in a fixed buffer guarded by a mutex,
 * until release restores the library's default handler.
 */
#include "devices/sdl/alsa_messages.h"

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

std::mutex lock;
char first[200];

void keep_message(const char*, int, const char*, int, const char* format, ...) {
    std::lock_guard<std::mutex> hold(lock);
    // A non-empty buffer already holds the first message; later ones are dropped.
    if (first[0]) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(first, sizeof first, format, args);
    va_end(args);
}

}  // namespace

void alsa_messages_hold() {
    {
        std::lock_guard<std::mutex> hold(lock);
        first[0] = '\0';
    }
    snd_lib_error_set_handler(keep_message);
}

void alsa_messages_release() { snd_lib_error_set_handler(nullptr); }

const char* alsa_first_message() {
    std::lock_guard<std::mutex> hold(lock);
    return first;
}

// The playback stream on the sound server through libpulse, on the sound
// owner's own main loop. The stream is connected corked and stays connected:
// playing uncorks it, silence corks it and drops what it holds. Corked, the
// server's sink may go idle and suspend, and the owner's thread sleeps in
// poll with no timer.
#include "devices/sdl/pulse_audio.h"

#include <pulse/pulseaudio.h>

#include <cstddef>
#include <cstring>

#include "devices/sound/speaker_units.h"

namespace {

// The stream holds 35 ms of samples, and the server's sink plays what it has
// mixed ahead of the stream: the stream's length less two requests. Playing,
// the server asks for 10 ms at a time and its sink runs 15 ms ahead (50 ms
// from a sample's fill to its playing, 100 requests a second): a shorter sink
// latency costs the server and the game more wake-ups while sounds play, a
// longer stream delays the notes queued while one plays. Corked, the requests
// shrink to 1 ms and the sink, which runs at the shortest latency its streams
// ask for, corked or not, until it suspends after a few seconds idle, wakes
// every 33 ms instead of every 15 ms. The stream's length never changes, so the
// requests the server has made are always the ones it waits for.
//
// Uncorking rewinds the sink's mixed-ahead silence, as far as its latency when
// the stream is uncorked, 33 ms: the first note after a silence plays at once.
// The stream then holds its full 35 ms before the sink's latency comes down,
// so that the sink, still mixing 33 ms ahead, never runs out of it.
//
// A sink that had no stream at all mixes ahead by its longest latency, up to
// two seconds, and cannot rewind that far once it has taken a stream's
// shorter latency: the first notes uncorked into a new stream would sound
// that much later. So a new stream first asks how far its sink has mixed
// ahead, and is ready only once that stretch has played out; it stays corked
// meanwhile, costing the server nothing. A sink suspended (as a desktop's
// is, idle) has mixed nothing and the stream is ready at once.
constexpr std::uint32_t BYTES_PER_MS = SAMPLE_RATE * 2 / 1000;
constexpr std::uint32_t TARGET_BYTES = 35 * BYTES_PER_MS;
constexpr std::uint32_t REQUEST_BYTES = 10 * BYTES_PER_MS;
constexpr std::uint32_t CORKED_REQUEST_BYTES = 1 * BYTES_PER_MS;
// PipeWire's PulseAudio server runs its whole graph in cycles of the shortest
// latency its playing streams ask for, the stream's length less two requests,
// rounded down to a power of two frames: with 6 ms requests that is 23 ms, a
// cycle of 1024 frames (21 ms) rather than 512, and half the wake-ups of the
// server's three processes and of ours while sounds play. PipeWire mixes
// nothing ahead while the stream is corked, so its first note waits for one
// cycle at most either way.
constexpr std::uint32_t PIPEWIRE_REQUEST_BYTES = 6 * BYTES_PER_MS;
// A sink mixed further ahead than this is played out before the stream is
// ready.
constexpr pa_usec_t MIXED_AHEAD_USEC = 50000;

struct Pulse {
    pa_mainloop_api* api = nullptr;
    void (*fill)(std::int16_t*, int) = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    bool ready = false;    // the stream is connected and warmed
    bool warming = false;  // connected, waiting for what its sink mixed ahead to play out
    pa_time_event* warmed = nullptr;
    bool failed = false;  // the connection or the stream failed
    bool corked = true;
    std::uint32_t request_bytes = REQUEST_BYTES;  // while playing
};

Pulse pulse;

// Writes `bytes` of the player's samples.
void write_samples(std::size_t bytes) {
    while (bytes >= 2) {
        void* data = nullptr;
        std::size_t size = bytes;
        if (pa_stream_begin_write(pulse.stream, &data, &size) < 0 || data == nullptr || size < 2) return;
        size &= ~static_cast<std::size_t>(1);
        pulse.fill(static_cast<std::int16_t*>(data), static_cast<int>(size / 2));
        if (pa_stream_write(pulse.stream, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
        bytes -= size;
    }
}

void finish(pa_operation* operation) {
    if (operation) pa_operation_unref(operation);
}

void on_warmed(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void*) {
    api->time_free(event);
    pulse.warmed = nullptr;
    pulse.warming = false;
    pulse.ready = true;
}

// Ready once what the sink mixed ahead, `usec` of it, has played out.
void warm_up(pa_usec_t usec) {
    struct timeval at;
    pa_timeval_add(pa_gettimeofday(&at), usec);
    pulse.warmed = pulse.api->time_new(pulse.api, &at, on_warmed, nullptr);
    if (pulse.warmed)
        pulse.warming = true;
    else
        pulse.ready = true;
}

void on_write(pa_stream*, std::size_t bytes, void*) {
    if (!pulse.corked) write_samples(bytes);
}

// How far the new stream's sink has mixed ahead: far, the stream plays it
// out first; near, the stream is ready.
void on_timing(pa_stream* stream, int success, void*) {
    if (pulse.ready || pulse.warming || pulse.failed) return;
    const pa_timing_info* timing = success ? pa_stream_get_timing_info(stream) : nullptr;
    if (timing && timing->sink_usec > MIXED_AHEAD_USEC)
        warm_up(timing->sink_usec);
    else
        pulse.ready = true;
}

void on_stream_state(pa_stream*, void*) {
    const pa_stream_state_t state = pa_stream_get_state(pulse.stream);
    if (state == PA_STREAM_READY && !pulse.ready && !pulse.warming) {
        pa_operation* asking = pa_stream_update_timing_info(pulse.stream, on_timing, nullptr);
        if (asking)
            pa_operation_unref(asking);
        else
            pulse.ready = true;
    }
    if (!PA_STREAM_IS_GOOD(state)) pulse.failed = true;
}

pa_buffer_attr buffer_attr(std::uint32_t request_bytes) {
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = TARGET_BYTES;
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = request_bytes;
    attr.fragsize = static_cast<std::uint32_t>(-1);
    return attr;
}

// Asks the server for requests of `request_bytes`.
void set_requests(std::uint32_t request_bytes) {
    const pa_buffer_attr attr = buffer_attr(request_bytes);
    finish(pa_stream_set_buffer_attr(pulse.stream, &attr, nullptr, nullptr));
}

void open_stream() {
    const pa_sample_spec format{PA_SAMPLE_S16NE, SAMPLE_RATE, 1};
    pulse.stream = pa_stream_new(pulse.context, "PlinkVORT", &format, nullptr);
    if (!pulse.stream) {
        pulse.failed = true;
        return;
    }
    pa_stream_set_state_callback(pulse.stream, on_stream_state, nullptr);
    pa_stream_set_write_callback(pulse.stream, on_write, nullptr);
    // Without PA_STREAM_ADJUST_LATENCY the server keeps the stream's length
    // as asked, whatever the requests.
    const pa_buffer_attr attr = buffer_attr(CORKED_REQUEST_BYTES);
    if (pa_stream_connect_playback(pulse.stream, nullptr, &attr, PA_STREAM_START_CORKED, nullptr, nullptr) < 0)
        pulse.failed = true;
}

// Which server it is, PulseAudio or PipeWire's, and then the stream.
void on_server_info(pa_context*, const pa_server_info* info, void*) {
    if (!pulse.context) return;
    if (info && info->server_name && std::strstr(info->server_name, "PipeWire"))
        pulse.request_bytes = PIPEWIRE_REQUEST_BYTES;
    open_stream();
}

void on_context_state(pa_context* context, void*) {
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY) {
        pa_operation* asking = pa_context_get_server_info(context, on_server_info, nullptr);
        if (asking)
            pa_operation_unref(asking);
        else
            pulse.failed = true;
    }
    if (!PA_CONTEXT_IS_GOOD(state)) pulse.failed = true;
}

void close_all() {
    if (pulse.stream) {
        pa_stream_set_write_callback(pulse.stream, nullptr, nullptr);
        pa_stream_set_state_callback(pulse.stream, nullptr, nullptr);
        pa_stream_disconnect(pulse.stream);
        pa_stream_unref(pulse.stream);
        pulse.stream = nullptr;
    }
    if (pulse.context) {
        pa_context_set_state_callback(pulse.context, nullptr, nullptr);
        pa_context_disconnect(pulse.context);
        pa_context_unref(pulse.context);
        pulse.context = nullptr;
    }
    if (pulse.warmed) pulse.api->time_free(pulse.warmed);
    pulse.warmed = nullptr;
    pulse.ready = false;
    pulse.warming = false;
    pulse.failed = false;
    pulse.corked = true;
}

bool begin() {
    close_all();
    pulse.request_bytes = REQUEST_BYTES;
    pulse.context = pa_context_new(pulse.api, "PlinkVORT");
    if (!pulse.context) return false;
    pa_context_set_state_callback(pulse.context, on_context_state, nullptr);
    // No server is started for us: without one the window falls back to
    // SDL's drivers.
    if (pa_context_connect(pulse.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) pulse.failed = true;
    return true;
}

OutputState state() {
    if (pulse.failed) return pulse.ready || pulse.warming ? OutputState::lost : OutputState::failed;
    if (pulse.warming) return OutputState::starting;
    return pulse.ready ? OutputState::open : OutputState::opening;
}

void play() {
    if (!pulse.stream) return;
    pulse.corked = false;
    // What the server asked for while corked is filled now, so that the
    // stream starts with the next note rather than with silence.
    const std::size_t writable = pa_stream_writable_size(pulse.stream);
    if (writable != static_cast<std::size_t>(-1)) write_samples(writable);
    finish(pa_stream_cork(pulse.stream, 0, nullptr, nullptr));
    set_requests(pulse.request_bytes);
}

// The owner pauses 150 ms after the last sound, when what the stream holds
// (50 ms from fill to play) is silence unless the server runs more than
// 100 ms late; so it is dropped, not drained: a drain costs the server a
// fifth more wake-ups where sounds come and go.
void pause() {
    if (!pulse.stream) return;
    pulse.corked = true;
    finish(pa_stream_cork(pulse.stream, 1, nullptr, nullptr));
    finish(pa_stream_flush(pulse.stream, nullptr, nullptr));
    set_requests(CORKED_REQUEST_BYTES);
}

void close() { close_all(); }

const SoundOutput PULSE_OUTPUT{"the sound server", true, begin, state, play, pause, close, nullptr, nullptr, nullptr};

}  // namespace

const SoundOutput* pulse_output(pa_mainloop_api* api, void (*fill)(std::int16_t* samples, int frames)) {
    pulse.api = api;
    pulse.fill = fill;
    return &PULSE_OUTPUT;
}

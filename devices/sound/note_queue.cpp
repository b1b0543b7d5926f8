/*
 * Keeps waiting notes in a fixed ring and the sounding one outside it, so 38 can wait while
 * another sounds. Appending only fills the ring; a start, or the tick that uses up the sounding
 * entry, moves the oldest one out. One mutex guards it all.
 */
#include "devices/sound/note_queue.h"

#include <mutex>

namespace {

struct NoteQueue {
    NoteEntry waiting[NOTE_QUEUE_CAPACITY];
    int head;
    int count;
    bool sounding;  // playing: an entry is sounding; stopped otherwise
    NoteEntry now;
    std::uint16_t ticks_left;
};

std::mutex queue_lock;
NoteQueue queue;

// Takes the oldest waiting entry and starts it, or stops playing. Lock held.
void take_next() {
    if (queue.count == 0) {
        // `now` keeps its old entry here, so readers must check `sounding` first.
        queue.sounding = false;
        return;
    }
    queue.now = queue.waiting[queue.head];
    queue.head = (queue.head + 1) % NOTE_QUEUE_CAPACITY;
    --queue.count;
    queue.sounding = true;
    queue.ticks_left = queue.now.ticks;
}

}  // namespace

bool note_queue_append(NoteEntry entry) {
    std::lock_guard<std::mutex> hold(queue_lock);
    if (queue.count == NOTE_QUEUE_CAPACITY) return false;
    // The free slot follows from head and count: with head 36 and count 5, 41 % 38 gives slot 3.
    queue.waiting[(queue.head + queue.count) % NOTE_QUEUE_CAPACITY] = entry;
    ++queue.count;
    return true;
}

void note_queue_start() {
    std::lock_guard<std::mutex> hold(queue_lock);
    // Without this test, a start during a note would cut it short.
    if (!queue.sounding) take_next();
}

bool note_queue_foreground_done() {
    std::lock_guard<std::mutex> hold(queue_lock);
    int tones = 0;
    for (int i = 0; i < queue.count; ++i)
        if (queue.waiting[(queue.head + i) % NOTE_QUEUE_CAPACITY].frequency != 0) ++tones;
    return tones <= 1 && (!queue.sounding || queue.ticks_left <= 1);
}

void note_queue_clear() {
    std::lock_guard<std::mutex> hold(queue_lock);
    queue = NoteQueue{};
}

void note_queue_tick() {
    std::lock_guard<std::mutex> hold(queue_lock);
    if (!queue.sounding) return;
    // An entry queued with 0 ticks would wrap to 65535 without this test; instead it ends at the
    // next tick.
    if (queue.ticks_left > 0) --queue.ticks_left;
    if (queue.ticks_left == 0) take_next();
}

std::uint16_t note_queue_sounding() {
    std::lock_guard<std::mutex> hold(queue_lock);
    return queue.sounding ? queue.now.frequency : 0;
}

bool note_queue_playing() {
    std::lock_guard<std::mutex> hold(queue_lock);
    return queue.sounding;
}

NoteQueueView note_queue_view() {
    std::lock_guard<std::mutex> hold(queue_lock);
    NoteQueueView view{};
    // Unrolls the ring, so the oldest entry lands at index 0.
    for (int i = 0; i < queue.count; ++i) view.waiting[i] = queue.waiting[(queue.head + i) % NOTE_QUEUE_CAPACITY];
    view.count = queue.count;
    view.sounding = queue.sounding;
    view.now = queue.now;
    view.ticks_left = queue.ticks_left;
    return view;
}

#pragma once
#include <vector>

#include "devices/replay/replay_format.h"

// Every event of a recording parse_recording accepted, in order, for
// comparing with what was written.
inline std::vector<ReplayEvent> recording_events(const Recording& recording) {
    std::vector<ReplayEvent> events;
    RecordingReader reader;
    for (ReplayEvent event; next_recording_event(recording, reader, event);) events.push_back(event);
    return events;
}

#pragma once

// ALSA prints its complaints straight to stderr, several lines for a machine
// without a sound card. While the audio device is being opened they are kept
// instead, and the first one can go into the host's own one-line note.

// From now on ALSA's messages are kept, not printed.
void alsa_messages_hold();

// ALSA prints its messages again.
void alsa_messages_release();

// The first message kept since alsa_messages_hold, or an empty string.
const char* alsa_first_message();

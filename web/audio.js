// The speaker through Web Audio. The game's wasm renders the samples (the
// speaker's own synthesis) on the main thread, on the game's clock; here each
// batch is scheduled as an AudioBuffer at a fixed distance behind that clock,
// so consecutive batches join sample for sample and a tune keeps its length.
// Scheduled buffers rather than an AudioWorklet: the samples are made on the
// main thread anyway (the game is single-threaded, and sharing memory with a
// worklet would need cross-origin isolation headers that a plain static server
// does not send), so a worklet would only add a message queue in between.
'use strict';

const SAMPLE_RATE = 48000;
// How far behind the game's clock the sound plays: room for the longest
// stretch between two hand-overs (the host wakes every 10 ms while sound
// plays) and timer lateness.
const AUDIO_LEAD_S = 0.03;
// A batch due sooner than this, or later than the lead and this, means the
// clocks have drifted (or the game was suspended): the distance is set afresh.
const AUDIO_SLACK_S = 0.004;
const AUDIO_DRIFT_S = 0.05;

class SpeakerOutput {
  constructor() {
    this.context = null;
    this.offset = null;  // audio time minus game time, seconds
    this.listeners = [];  // (samples, end_seconds, start_time) for tests and measurements
    this.last_latency = null;
  }

  // Browsers start audio only after a gesture: called from key and click handlers.
  start() {
    if (this.context) {
      if (this.context.state === 'suspended') this.context.resume();
      return;
    }
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) return;
    try {
      this.context = new AudioContextClass({ sampleRate: SAMPLE_RATE, latencyHint: 'interactive' });
    } catch (error) {
      this.context = new AudioContextClass({ latencyHint: 'interactive' });
    }
    this.context.addEventListener('statechange', () => this.on_state && this.on_state());
    this.context.resume();
  }

  running() { return !!this.context && this.context.state === 'running'; }

  pause() { if (this.running()) this.context.suspend(); }

  resume() { if (this.context && this.context.state === 'suspended') this.context.resume(); }

  // A batch of 16-bit samples whose last ends at `end_seconds` of game time;
  // `now_seconds` is the game time now.
  play(samples, end_seconds, now_seconds) {
    const context = this.context;
    const count = samples.length;
    const start_game = end_seconds - count / SAMPLE_RATE;
    const now = context.currentTime;
    let when = this.offset === null ? -1 : start_game + this.offset;
    if (when < now + AUDIO_SLACK_S || when > now + AUDIO_LEAD_S + AUDIO_DRIFT_S) {
      this.offset = now - now_seconds + AUDIO_LEAD_S;
      when = start_game + this.offset;
      if (when < now + AUDIO_SLACK_S) {
        this.offset += now + AUDIO_SLACK_S - when;
        when = start_game + this.offset;
      }
    }
    const buffer = context.createBuffer(1, count, SAMPLE_RATE);
    const channel = buffer.getChannelData(0);
    for (let i = 0; i < count; ++i) channel[i] = samples[i] / 32768;
    const source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(context.destination);
    source.start(when);
    // From a moment of game time to the moment it is heard.
    this.last_latency = this.offset - (now - now_seconds) + (context.baseLatency || 0) + (context.outputLatency || 0);
    for (const listener of this.listeners) listener(Int16Array.from(samples), end_seconds, when);
  }
}

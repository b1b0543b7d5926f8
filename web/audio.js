// The speaker through Web Audio. The game's wasm renders the samples (the
// speaker's own synthesis) on the main thread, on the game's clock; here each
// batch is scheduled as an AudioBuffer at a fixed distance behind that clock,
// so consecutive batches join sample for sample and a tune keeps its length.
// Scheduled buffers rather than an AudioWorklet: the samples are made on the
// main thread anyway (the game is single-threaded, and sharing memory with a
// worklet would need cross-origin isolation headers that a plain static server
// does not send), so a worklet would only add a message queue in between.
/* exported SpeakerOutput */
'use strict';

const SAMPLE_RATE = 48000;
// From a moment of the game's clock to the moment it is heard: room for the
// longest stretch between two hand-overs (the host hands samples over every
// 4 to 5 ms while sound plays), timer lateness, and the output's own buffers.
const AUDIO_LEAD_S = 0.04;
// A batch due before the audio thread's position and this, or heard later
// than the lead and this, means the clocks have drifted (or the game was
// suspended, or held up): the distance is set afresh.
const AUDIO_SLACK_S = 0.002;
const AUDIO_DRIFT_S = 0.01;

class SpeakerOutput {
  // hooks: the page's TestHooks, told of every batch scheduled.
  constructor(hooks) {
    this.hooks = hooks;
    this.context = null;
    this.offset = null;  // audio time minus game time, seconds
    this.onStateChange = null;  // called when the output starts or stops
  }

  // Browsers start audio only after a gesture: called from key and click handlers.
  start() {
    if (this.context) {
      if (this.context.state === 'suspended') this.context.resume();
      return;
    }
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) return;
    // The shortest output buffer the browser allows: a note must be heard
    // within 50 ms of the game playing it, and 'interactive' alone costs
    // about 40 ms in Chromium on Linux.
    try {
      this.context = new AudioContextClass({ sampleRate: SAMPLE_RATE, latencyHint: 0 });
    } catch {
      this.context = new AudioContextClass({ latencyHint: 0 });
    }
    this.context.addEventListener('statechange', () => this.onStateChange && this.onStateChange());
    this.context.resume();
  }

  running() { return !!this.context && this.context.state === 'running'; }

  pause() { if (this.running()) this.context.suspend(); }

  resume() { if (this.context && this.context.state === 'suspended') this.context.resume(); }

  // The audio time being heard now. The context's currentTime moves in bursts
  // of the audio thread's buffers; the output timestamp pairs the sample
  // leaving the device with the page's clock, which runs smoothly.
  heardNow() {
    const context = this.context;
    if (!context.getOutputTimestamp) return context.currentTime;
    const stamp = context.getOutputTimestamp();
    if (!stamp.performanceTime) return context.currentTime;
    return stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
  }

  // A batch of 16-bit samples whose last ends at `endSeconds` of game time;
  // `nowSeconds` is the game time now.
  play(samples, endSeconds, nowSeconds) {
    const context = this.context;
    const count = samples.length;
    const startGame = endSeconds - count / SAMPLE_RATE;
    const heard = this.heardNow();
    const earliest = context.currentTime + AUDIO_SLACK_S;
    let when = this.offset === null ? -1 : startGame + this.offset;
    if (when < earliest || nowSeconds + this.offset - heard > AUDIO_LEAD_S + AUDIO_DRIFT_S) {
      this.offset = heard - nowSeconds + AUDIO_LEAD_S;
      when = startGame + this.offset;
      if (when < earliest) {
        this.offset += earliest - when;
        when = earliest;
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
    this.hooks.lastSoundLatency = nowSeconds + this.offset - heard;
    this.hooks.soundScheduled(samples, endSeconds, when);
  }
}

// The speaker through Web Audio. The game's wasm renders the samples (the
// speaker's own synthesis) on the main thread, on the game's clock; here each
// batch is scheduled as an AudioBuffer at a fixed distance behind that clock,
// so consecutive batches join sample for sample and a tune keeps its length.
// Scheduled buffers rather than an AudioWorklet: the samples are made on the
// main thread anyway (the game is single-threaded, and sharing memory with a
// worklet would need cross-origin isolation headers that a plain static server
// does not send), so a worklet would only add a message queue in between.
//
// A running context costs the browser's audio thread, its audio service and
// the sound server a few per cent of a core even while it plays nothing, so
// the context is suspended once nothing has sounded for a while, and while
// the page is away. The next batch resumes it: batches wait until it runs
// (a few milliseconds, usually well inside the lead below) and are then
// scheduled where they would have been; what the output could no longer play
// in time is left out, so the sound joins where the game is.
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
// Silence for this long after the last batch ends suspends the context: long
// enough that the ball's sounds in play keep it running, short enough that a
// pause, a menu or a "Get Ready!" costs nothing.
const IDLE_SUSPEND_S = 1;
// Batches that wait for the context to run are kept for this much game time
// at most (only the last few milliseconds can still be played in time).
const MOST_HELD_S = 0.25;

export class SpeakerOutput {
  // hooks: the test build's TestHooks, told of every batch scheduled, or null.
  constructor(hooks) {
    this.hooks = hooks;
    this.context = null;
    this.offset = null;  // audio time minus game time, seconds
    this.onStateChange = null;  // called when the output starts or stops
    this.unlocked = false;  // the context has run: the browser lets the page play sound
    this.away = false;  // the page is away: nothing plays
    this.changing = false;  // a suspend() or resume() is under way
    this.held = [];  // batches waiting for the context to run: { samples, endSeconds, nowSeconds, at }
    this.resumeAsked = 0;  // performance.now() when the last resume was asked for
    this.lastEnd = 0;  // audio time at which the last batch scheduled ends
    this.idleTimer = null;
  }

  // Browsers start audio only after a gesture: called from key and click handlers.
  start() {
    if (this.context) {
      if (!this.unlocked && this.context.state === 'suspended' && !this.changing) this.change('resume');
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
    this.context.addEventListener('statechange', () => {
      if (this.context.state === 'running' && !this.unlocked) {
        this.unlocked = true;
        this.watchIdle();
      }
      if (this.onStateChange) this.onStateChange();
    });
    this.change('resume');
  }

  running() { return !!this.context && this.context.state === 'running'; }

  // Whether the game hands its samples over: the browser lets the page play,
  // and the page is not away. The context itself may be suspended meanwhile.
  available() { return this.unlocked && !this.away && this.context.state !== 'closed'; }

  // The page went away (true) or came back (false). Away, the context is
  // suspended; back, it stays so until the next note.
  setAway(away) {
    this.away = away;
    if (this.context) this.settle();
  }

  // One suspend() or resume() at a time; once it is done the context is
  // brought to where it should be by then. One that fails is not tried again
  // before the next batch: the batches that waited are dropped (the player
  // runs on meanwhile, so nothing waits for sound).
  change(how) {
    this.changing = true;
    if (how === 'resume') this.resumeAsked = performance.now();
    const wanted = how === 'resume' ? 'running' : 'suspended';
    const done = () => {
      this.changing = false;
      if (this.context.state === wanted) this.settle();
      else this.held.length = 0;
    };
    this.context[how]().then(done, done);
  }

  // Suspended while the page is away; running while batches wait to be played.
  settle() {
    if (this.changing) return;
    const state = this.context.state;
    if (this.away) {
      this.held.length = 0;
      if (state === 'running') this.change('suspend');
    } else if (this.held.length) {
      if (state === 'running') this.playHeld();
      else if (state === 'suspended') this.change('resume');
    } else if (state === 'running') {
      this.watchIdle();
    }
  }

  // Suspends the context once the last batch has been heard and the silence
  // after it has lasted IDLE_SUSPEND_S.
  watchIdle() {
    if (this.idleTimer !== null || !this.running()) return;
    const left = this.lastEnd + IDLE_SUSPEND_S - this.context.currentTime;
    this.idleTimer = setTimeout(() => {
      this.idleTimer = null;
      if (this.changing || this.held.length || !this.running()) return;
      if (this.context.currentTime < this.lastEnd + IDLE_SUSPEND_S - 0.005) this.watchIdle();
      else this.change('suspend');
    }, Math.max(0, left * 1000));
  }

  // The audio time being heard now. The context's currentTime moves in bursts
  // of the audio thread's buffers; the output timestamp pairs the sample
  // leaving the device with the page's clock, which runs smoothly. Before the
  // output has given a stamp (at the start, and again after each resume) the
  // output is taken to be its latency behind the audio thread.
  heardNow() {
    const context = this.context;
    const stamp = context.getOutputTimestamp ? context.getOutputTimestamp() : null;
    if (stamp && stamp.performanceTime && stamp.performanceTime >= this.resumeAsked)
      return stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
    return context.currentTime - (context.outputLatency || 0);
  }

  // A batch of 16-bit samples whose last ends at `endSeconds` of game time;
  // `nowSeconds` is the game time now. While the context is not running the
  // batch waits, and the context is resumed.
  play(samples, endSeconds, nowSeconds) {
    if (this.changing || this.held.length || !this.running()) {
      this.held.push({ samples: Int16Array.from(samples), endSeconds, nowSeconds, at: performance.now() });
      while (this.held[0].endSeconds < nowSeconds - MOST_HELD_S) this.held.shift();
      this.settle();
      return;
    }
    this.schedule(samples, endSeconds, nowSeconds);
    this.watchIdle();
  }

  // The context runs again: the batches that waited are scheduled where they
  // would have been, at the distance set afresh from the game's time now;
  // what is already too late for that is left out.
  playHeld() {
    const held = this.held.splice(0);
    const newest = held[held.length - 1];
    const nowSeconds = newest.nowSeconds + (performance.now() - newest.at) / 1000;
    const first = held[0];
    const noteStartMs = first.at - (first.nowSeconds - (first.endSeconds - first.samples.length / SAMPLE_RATE)) * 1000;
    const offset = this.heardNow() - nowSeconds + AUDIO_LEAD_S;
    const earliest = this.context.currentTime + AUDIO_SLACK_S;
    this.offset = null;
    let heardFromMs = null;
    for (const { samples, endSeconds } of held) {
      const late = earliest - (endSeconds - samples.length / SAMPLE_RATE + offset);
      const skip = late > AUDIO_DRIFT_S ? Math.ceil(late * SAMPLE_RATE) : 0;
      if (skip >= samples.length) continue;
      const when = this.schedule(samples.subarray(skip), endSeconds, nowSeconds);
      if (heardFromMs === null) heardFromMs = performance.now() + (when - this.heardNow()) * 1000;
    }
    if (heardFromMs !== null && this.hooks)
      this.hooks.soundResumed(performance.now() - this.resumeAsked, heardFromMs - noteStartMs);
    this.watchIdle();
  }

  // Schedules the batch; answers the audio time it starts at.
  schedule(samples, endSeconds, nowSeconds) {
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
    this.lastEnd = Math.max(this.lastEnd, when + count / SAMPLE_RATE);
    // From a moment of game time to the moment it is heard.
    if (this.hooks) {
      this.hooks.lastSoundLatency = nowSeconds + this.offset - heard;
      this.hooks.soundScheduled(samples, endSeconds, when);
    }
    return when;
  }
}

// What the browser tests and the measurements watch and replace, kept apart
// from the page's own state: `window.plinkvort.testHooks`, in the tests'
// build alone (web/main_test.js). The page only counts and reports here;
// nothing in it reads these back but the full-screen switch.
export class TestHooks {
  constructor() {
    this.keyListeners = []; // (pcKey, down) of each key that reaches the game
    this.keysReported = new WeakMap(); // the program's module -> how many of its queued keys were reported
    this.soundListeners = []; // (samples, endSeconds, startTime) of each batch of sound scheduled
    this.fullScreenSwitch = null; // when set, called instead of switching full screen
    this.wakeListeners = []; // (start, ms late) of each timed sleep of the host as it ends
    this.pictureListeners = []; // () as each picture is drawn on the canvas
    this.framesDrawn = 0;
    this.runsStarted = 0;
    this.firstPictureMs = null; // performance.now() when the first picture was drawn
    this.lastSoundLatency = null; // seconds from a moment of game time to when it is heard
    // The sound output after its last silence (suspended, then resumed for the
    // next note): how long the resume took and how long after its game time
    // the note was heard, milliseconds; and how many silences ended so far.
    this.lastResume = null; // { waitedMs, latencyMs }
    this.resumes = 0;
  }

  // Keys reached the host's queue for the game, from a call into the wasm or
  // from the host itself (the touch buttons' timed presses); those since the
  // last report are read back from the queue only while a test listens.
  keysReachedGame(wasm) {
    if (!wasm) return;
    const queued = wasm._web_keys_queued() >>> 0;
    const reported = this.keysReported.get(wasm) ?? 0;
    this.keysReported.set(wasm, queued);
    if (!this.keyListeners.length) return;
    for (let back = queued - reported; back >= 1; --back) {
      const event = wasm._web_recent_key(back);
      if (event < 0) continue;
      for (const listener of this.keyListeners) listener(event & 0xffff, event >> 16 !== 0);
    }
  }

  soundScheduled(samples, endSeconds, startTime) {
    for (const listener of this.soundListeners) listener(Int16Array.from(samples), endSeconds, startTime);
  }

  soundResumed(waitedMs, latencyMs) {
    this.lastResume = { waitedMs, latencyMs };
    this.resumes += 1;
  }

  // A timed sleep begun at `from` (performance.now()) ended `late` ms after
  // its time (negative: woken early).
  wokeUp(from, late) {
    for (const listener of this.wakeListeners) listener(from, late);
  }

  pictureDrawn() {
    this.framesDrawn += 1;
    if (this.firstPictureMs === null) this.firstPictureMs = performance.now();
    for (const listener of this.pictureListeners) listener();
  }
}

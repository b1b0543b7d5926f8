// The page around the game: one run of the program at a time (its clock, its
// queue of keys, its sleeps and its pictures), the canvas, full screen, the
// sound hint, suspension while the page is away, and "Play again".
'use strict';

// One run of the program. The web host (devices/web/) calls these through
// devices/web/web_bridge.js.
class ProgramRun {
  constructor(page) {
    this.page = page;
    this.start = performance.now();
    const day = new Date();
    this.start_of_day = ((day.getHours() * 60 + day.getMinutes()) * 60 + day.getSeconds()) * 1000 + day.getMilliseconds();
    this.away_since = null;  // performance.now() when the game was suspended
    this.away_total = 0;     // time spent suspended, left out of the game's clock
    this.keys = [];
    this.sleeper = null;
    this.frame_pending = false;  // a picture waits for the next display frame
    this.frame_wanted = false;   // the host had another one meanwhile
    this.ended = false;
  }

  nowMs() { return (this.away_since === null ? performance.now() : this.away_since) - this.start - this.away_total; }
  startOfDayMs() { return this.start_of_day; }
  nextKey() { return this.keys.length ? this.keys.shift() : -1; }
  suspended() { return this.away_since !== null; }
  audioRunning() { return !this.suspended() && this.page.speaker.running(); }
  playSamples(samples, end_seconds) { this.page.speaker.play(samples, end_seconds, this.nowMs() / 1000); }

  wantsFrame() {
    if (!this.frame_pending) return true;
    this.frame_wanted = true;
    return false;
  }

  showFrame(heap, rgba, width, height, first_row, end_row) {
    this.page.take_frame(heap.subarray(rgba, rgba + width * height * 4), width, height, first_row, end_row);
    this.frame_pending = true;
    requestAnimationFrame(() => {
      this.page.draw_frame();
      this.frame_pending = false;
      if (this.frame_wanted) {
        this.frame_wanted = false;
        this.wake();
      }
    });
  }

  // The host sleeps: back after `ms` (0: at once, after the browser's turn;
  // negative: only when woken).
  sleep(ms, wake_up) {
    let timer = null;
    const wake = () => {
      if (this.sleeper !== wake) return;
      this.sleeper = null;
      if (timer !== null) clearTimeout(timer);
      wake_up();
    };
    this.sleeper = wake;
    // Keys still queued (a press ends the host's turn) are taken at once.
    if (ms === 0 || (this.keys.length && !this.suspended())) this.page.post(wake);
    else if (ms > 0) timer = setTimeout(wake, ms);
  }

  // Something for the game: it carries on in a task of its own.
  wake() { if (this.sleeper) this.page.post(this.sleeper); }

  send_key(key, down) {
    this.keys.push((down ? 65536 : 0) | key);
    this.wake();
  }

  suspend() {
    if (this.away_since === null) this.away_since = performance.now();
  }

  carry_on() {
    if (this.away_since === null) return;
    this.away_total += performance.now() - this.away_since;
    this.away_since = null;
    this.wake();
  }

  exited() {
    this.ended = true;
    this.page.show_ended();
  }
}

class Page {
  constructor() {
    this.canvas = document.getElementById('screen');
    this.context = this.canvas.getContext('2d', { alpha: false });
    this.image = null;
    this.dirty_first = this.dirty_end = null;  // rows of `image` not yet on the canvas
    this.first_picture_ms = null;
    this.frames_drawn = 0;
    this.speaker = new SpeakerOutput();
    this.speaker.on_state = () => this.show_sound_hint();
    this.holds = new KeyHolds((key, down) => this.run && this.run.send_key(key, down));
    this.keyboard = new KeyboardReader(this.holds, () => this.toggle_fullscreen());
    this.pads = new GamepadReader(this.holds, () => !this.away());
    this.focused = true;
    this.run = null;
    this.runs_started = 0;
    // Zero-delay turns: a message to ourselves runs after the browser's own work.
    this.posted = [];
    this.channel = new MessageChannel();
    this.channel.port1.onmessage = () => { const task = this.posted.shift(); if (task) task(); };
    this.listen();
    this.start_run();
  }

  post(task) {
    this.posted.push(task);
    this.channel.port2.postMessage(0);
  }

  start_run() {
    this.keyboard.let_go_all();
    this.pads.let_go_all();
    this.holds.let_go_all();
    document.getElementById('ended').hidden = true;
    const run = new ProgramRun(this);
    this.run = run;
    this.runs_started += 1;
    if (this.away()) run.suspend();
    createPlinkvort({
      page: run,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    }).catch((error) => this.fail(String(error)));
  }

  fail(why) {
    const note = document.getElementById('away');
    note.textContent = 'The game cannot run here: ' + why;
    note.hidden = false;
  }

  // Rows [first_row, end_row) of the picture changed; they are drawn at the
  // next display frame, with any others that change before it.
  take_frame(pixels, width, height, first_row, end_row) {
    if (!this.image || this.image.width !== width || this.image.height !== height) {
      this.image = new ImageData(width, height);
      first_row = 0;
      end_row = height;
    }
    const from = first_row * width * 4, to = end_row * width * 4;
    this.image.data.set(pixels.subarray(from, to), from);
    this.dirty_first = Math.min(this.dirty_first ?? height, first_row);
    this.dirty_end = Math.max(this.dirty_end ?? 0, end_row);
  }

  draw_frame() {
    if (!this.image || this.dirty_first === null) return;
    const { width, height } = this.image;
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;  // which clears it: drawn whole
      this.canvas.height = height;
      this.dirty_first = 0;
      this.dirty_end = height;
    }
    this.context.putImageData(this.image, 0, 0, 0, this.dirty_first, width, this.dirty_end - this.dirty_first);
    this.dirty_first = this.dirty_end = null;
    this.frames_drawn += 1;
    if (this.first_picture_ms === null) this.first_picture_ms = performance.now();
  }

  toggle_fullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen().catch(() => {});
  }

  show_sound_hint() { document.getElementById('sound-hint').hidden = this.speaker.running(); }

  show_ended() {
    document.getElementById('ended').hidden = false;
  }

  away() { return document.hidden || !this.focused; }

  // Focus lost or the page hidden: every held key is let go at once and the
  // game stands still until the page is back.
  check_away() {
    const run = this.run;
    if (this.away()) {
      this.keyboard.let_go_all();
      this.pads.let_go_all();
      run.suspend();
      this.speaker.pause();
      document.getElementById('away').hidden = document.hidden || run.ended;
    } else {
      document.getElementById('away').hidden = true;
      this.speaker.resume();
      run.carry_on();
    }
  }

  gesture() {
    this.speaker.start();
    this.show_sound_hint();
  }

  listen() {
    window.addEventListener('keydown', (event) => {
      this.gesture();
      if (this.run.ended) {
        if (isEnter(event.code) || event.code === 'Space') {
          event.preventDefault();
          if (!event.repeat) this.start_run();
        }
        return;
      }
      const games = this.keyboard.key_down(event);
      const host_key = event.code === 'F11' || (isEnter(event.code) && event.altKey);
      if (host_key || (games && !event.ctrlKey && !event.metaKey)) event.preventDefault();
    }, true);
    window.addEventListener('keyup', (event) => {
      if (this.run.ended) return;
      if (this.keyboard.key_up(event) && !event.ctrlKey && !event.metaKey) event.preventDefault();
    }, true);
    window.addEventListener('pointerdown', () => this.gesture(), true);
    window.addEventListener('blur', () => { this.focused = false; this.check_away(); });
    window.addEventListener('focus', () => { this.focused = true; this.check_away(); });
    document.addEventListener('visibilitychange', () => this.check_away());
    document.getElementById('away').addEventListener('click', () => window.focus());
    const fullscreen = document.getElementById('fullscreen');
    fullscreen.addEventListener('click', () => {
      this.toggle_fullscreen();
      fullscreen.blur();
    });
    document.getElementById('play-again').addEventListener('click', () => this.start_run());
  }
}

if (typeof WebAssembly !== 'object') {
  document.getElementById('sound-hint').textContent = 'PlinkVORT needs a browser with WebAssembly.';
} else {
  window.plinkvort = new Page();
}

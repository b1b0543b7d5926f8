// The page around the game: one run of the program at a time (its clock, its
// queue of keys, its sleeps and its pictures), the canvas, full screen, the
// sound hint, the keys, pads and focus handed to the web host, and "Play
// again".
'use strict';

// One run of the program. The web host (devices/web/) calls these through
// devices/web/web_bridge.js.
class ProgramRun {
  constructor(page) {
    this.page = page;
    this.start = performance.now();
    const day = new Date();
    this.start_of_day = ((day.getHours() * 60 + day.getMinutes()) * 60 + day.getSeconds()) * 1000 + day.getMilliseconds();
    this.keys = [];
    this.wasm = null;    // the program's module, once it runs
    this.pending = [];   // calls into it made before that
    this.sleeper = null;
    this.frame_pending = false;  // a picture waits for the next display frame
    this.frame_wanted = false;   // the host had another one meanwhile
    this.ended = false;
  }

  nowMs() { return performance.now() - this.start; }
  startOfDayMs() { return this.start_of_day; }
  nextKey() { return this.keys.length ? this.keys.shift() : -1; }
  suspended() { return this.page.away(); }
  audioRunning() { return !this.suspended() && this.page.speaker.running(); }
  playSamples(samples, end_seconds, now_seconds) { this.page.speaker.play(samples, end_seconds, now_seconds); }
  toggleFullScreen() { this.page.toggle_fullscreen(); }

  sendKey(key, down) {
    this.keys.push((down ? 65536 : 0) | key);
    for (const listener of this.page.key_listeners) listener(key, down);
    this.wake();
  }

  // The page's input for the host (devices/web/web_input.h): call(wasm)
  // runs between the program's steps, once its module is there.
  deliver(call) {
    if (this.ended) return;
    if (this.wasm) call(this.wasm);
    else this.pending.push(call);
  }

  attach(wasm) {
    this.wasm = wasm;
    for (const call of this.pending.splice(0)) this.deliver(call);
  }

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
    this.key_listeners = [];  // (pc_key, down) of each key that reaches the game: for tests
    this.pressed = new Map();  // event.code -> the PC key its keydown stood for
    this.pads = new GamepadReader((call) => this.run && this.run.deliver(call));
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
    this.pressed.clear();
    document.getElementById('ended').hidden = true;
    const run = new ProgramRun(this);
    this.run = run;
    this.runs_started += 1;
    createPlinkvort({
      page: run,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    }).then((wasm) => run.attach(wasm), (error) => this.fail(String(error)));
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

  // Focus lost or the page hidden: the host lets go of every held key at once
  // and the game stands still until the page is back.
  check_away() {
    const run = this.run;
    if (this.away()) {
      run.deliver((wasm) => wasm._web_page_away(1));
      this.speaker.pause();
      document.getElementById('away').hidden = document.hidden || run.ended;
    } else {
      document.getElementById('away').hidden = true;
      this.speaker.resume();
      run.deliver((wasm) => wasm._web_page_away(0));
      run.wake();
    }
  }

  // A key going down or up, for the host. Browser repeats are left out: the
  // keyboard device makes its own. A key goes up as the PC key it went down
  // as. True when the key is one of the game's.
  key_event(event, down) {
    let key = pcKeyForEvent(event);
    if (down && key !== null && !event.repeat) this.pressed.set(event.code, key);
    if (!down && this.pressed.has(event.code)) {
      key = this.pressed.get(event.code);
      this.pressed.delete(event.code);
    }
    if (key !== null && !(down && event.repeat)) this.run.deliver((wasm) => wasm._web_key_event(key, down ? 1 : 0));
    return key !== null;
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
      const games = this.key_event(event, true);
      const host_key = event.code === 'F11' || (isEnter(event.code) && event.altKey);
      if (host_key || (games && !event.ctrlKey && !event.metaKey)) event.preventDefault();
    }, true);
    window.addEventListener('keyup', (event) => {
      if (this.run.ended) return;
      if (this.key_event(event, false) && !event.ctrlKey && !event.metaKey) event.preventDefault();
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

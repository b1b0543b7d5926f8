// The page around the game: one run of the program at a time (its clock, its
// sleeps and its pictures), the canvas, full screen, the sound hint, the keys,
// pads, touch buttons and focus handed to the web host, the help panel, and
// "Play again". Replays (saving, sharing and watching recordings) are
// web/replays.js's, and level sets (playing one, the editor) web/levels.js's;
// neither knows anything of the page: the page hands them what they need,
// and files dropped onto the page go to the one they are for. What the
// tests watch (web/test_hooks.js) is handed in by the tests' build alone; the
// player's page has none.
import { SpeakerOutput } from './audio.js';
import { GamepadReader } from './gamepad.js';
import { FirstVisitHint, HelpPanel } from './help.js';
import { isEnter, pcKeyForEvent } from './keys.js';
import { Levels, looksLikeLevels } from './levels.js';
import { keepForOffline } from './offline.js';
import { listenForDrops } from './page_files.js';
import { startProgram } from './program.js';
import { Replays, endedWords, recordingFileName, replayKeyAction } from './replays.js';
import { TOUCH, TouchControls } from './touch.js';

// A display frame at 60 Hz, in milliseconds.
const FRAME_MS = 1000 / 60;

// One run of the program: a game, or the replay of `replay` ({ bytes, size,
// label, fileName }); the game plays the level file `levels` ({ bytes,
// label, fileName }) instead of its own levels, and with `playTest` starts
// at once on its first level, with no title, and ends with that game. The
// web host (devices/web/) calls these through devices/web/web_bridge.js.
class ProgramRun {
  constructor(page, { replay = null, levels = null, playTest = false } = {}) {
    this.page = page;
    this.start = performance.now();
    const day = new Date();
    this.startDate = day;
    this.startOfDay = ((day.getHours() * 60 + day.getMinutes()) * 60 + day.getSeconds()) * 1000 + day.getMilliseconds();
    this.replay = replay;
    this.levels = levels;
    this.playTest = playTest;
    this.replayOutcome = null;  // how the replay ended: { how, words }
    this.taken = null;          // the recording last taken from the host
    this.stopped = false;       // replaced by another run, or a replay stopped by a key
    this.wasm = null;    // the program's module, once it runs
    this.pending = [];   // calls into it made before that
    this.sleeper = null;
    this.wakeAt = null;         // performance.now() at the end of a timed sleep
    this.framePending = false;  // a picture waits for the next display frame
    this.frameWanted = false;   // the host had another one meanwhile
    this.ended = false;
  }

  nowMs() { return performance.now() - this.start; }
  startOfDayMs() { return this.startOfDay; }
  suspended() { return this.page.away(); }
  audioRunning() { return !this.suspended() && this.page.speaker.available(); }
  playSamples(samples, endSeconds, nowSeconds) { this.page.speaker.play(samples, endSeconds, nowSeconds); }
  toggleFullScreen() { this.page.toggleFullScreen(); }

  // The recording this run replays, for the host (devices/web/web_replay.h).
  replaySize() { return this.replay ? Math.min(this.replay.size, 0x7fffffff) : -1; }
  replayCopy(heap, to, count) { heap.set(this.replay.bytes.subarray(0, count), to); }
  replayChecked(reason) { this.page.replayChecked(this, reason); }
  replayEnded(how, words) { this.replayOutcome = { how, words }; }
  takeRecording(bytes) { this.taken = bytes.slice(); }
  // The level file this run plays (programs/web/web_levels.h), and whether
  // it is a play-test.
  levelsSize() { return this.levels ? this.levels.bytes.length : -1; }
  levelsCopy(heap, to, count) { heap.set(this.levels.bytes.subarray(0, count), to); }
  levelsChecked(reason) { this.page.levelsChecked(this, reason); }
  playsTest() { return this.playTest; }

  // The run's recording as a file's bytes: the one replayed, or the run's own
  // so far (ended where it stands); null before the program runs. While the
  // game waits for a tune the host has it at its next turn.
  async recording() {
    if (this.replay) return this.replay.bytes;
    while (this.wasm && !this.stopped) {
      this.taken = null;
      if (this.wasm._web_recording_take() >= 0) return this.taken;
      await new Promise((done) => setTimeout(done, 5));
    }
    return null;
  }

  // The make codes the game's options bind to the paddle, [left, right]
  // (web_paddle_keys, which the program exports beside the host), or null
  // before the program runs and while it replays.
  paddleKeys() {
    if (!this.wasm || this.replay) return null;
    const keys = this.wasm._web_paddle_keys();
    return [keys & 0xff, keys >> 8];
  }

  // Another run takes the page: this one never goes on.
  stop() {
    this.ended = true;
    this.stopped = true;
    this.sleeper = null;
  }

  // The page's input for the host (devices/web/web_input.h): call(wasm)
  // runs between the program's steps, once its module is there, and answers
  // how many keys it queued for the game; the host is woken for them.
  deliver(call) {
    if (this.ended) return;
    if (!this.wasm) {
      this.pending.push(call);
      return;
    }
    const queued = call(this.wasm);
    if (queued > 0) {
      this.page.hint.gone();
      this.page.testHooks?.keysReachedGame(this.wasm);
      this.wake();
    }
  }

  attach(wasm) {
    this.wasm = wasm;
    for (const call of this.pending.splice(0)) this.deliver(call);
  }

  wantsFrame() {
    if (!this.framePending) return true;
    this.frameWanted = true;
    return false;
  }

  showFrame(heap, rgba, width, height, firstRow, endRow) {
    this.page.takeFrame(heap.subarray(rgba, rgba + width * height * 4), width, height, firstRow, endRow);
    this.framePending = true;
    requestAnimationFrame(() => {
      this.page.drawFrame();
      this.framePending = false;
      if (this.frameWanted) {
        this.frameWanted = false;
        this.wake();
      }
    });
  }

  // The host sleeps: back after `ms` (0: at once, after the browser's turn;
  // negative: only when woken).
  sleep(ms, wakeUp) {
    // The keys the host queued itself (a touch press it timed).
    this.page.testHooks?.keysReachedGame(this.wasm);
    let timer = null;
    const asleepFrom = performance.now();
    const wake = () => {
      if (this.sleeper !== wake) return;
      this.sleeper = null;
      if (timer !== null) clearTimeout(timer);
      if (this.wakeAt !== null) this.page.testHooks?.wokeUp(asleepFrom, performance.now() - this.wakeAt);
      wakeUp();
    };
    this.sleeper = wake;
    this.wakeAt = ms > 0 ? asleepFrom + ms : null;
    if (ms === 0) this.page.post(wake);
    else if (ms > 0) timer = setTimeout(wake, ms);
    if (ms > 0 && this.page.touch.holding) this.watchWakeUp();
  }

  // While a finger is down on a touch button the browser may hold timers
  // back (chromium does for the first 100 ms or so of a touch), and a quick
  // tap would be over before the game woke to read it: the end of a timed
  // sleep is watched at each display frame as well, and in the last frame
  // before it, in zero-delay turns.
  watchWakeUp() {
    const wake = this.sleeper;
    if (!wake || this.wakeAt === null) return;
    const check = () => {
      if (this.sleeper !== wake) return;
      const left = this.wakeAt - performance.now();
      if (left <= 0) wake();
      else if (left < FRAME_MS) this.page.post(check);
      else requestAnimationFrame(check);
    };
    check();
  }

  // Something for the game: it carries on in a task of its own.
  wake() {
    if (this.sleeper) this.page.post(this.sleeper);
  }

  exited() {
    this.ended = true;
    if (this.page.run === this) this.page.showEnded();
  }
}

class Page {
  // testHooks: the tests' TestHooks, or null.
  constructor(testHooks) {
    this.testHooks = testHooks;
    this.canvas = document.getElementById('screen');
    this.context = this.canvas.getContext('2d', { alpha: false });
    this.image = null;
    this.dirtyFirst = this.dirtyEnd = null;  // rows of `image` not yet on the canvas
    this.speaker = new SpeakerOutput(this.testHooks);
    this.speaker.onStateChange = () => this.showSoundHint();
    this.showSoundHint();
    this.pressed = new Map();  // event.code -> the PC key its keydown stood for
    this.pads = new GamepadReader((call) => this.run && !this.run.replay && this.run.deliver(call));
    this.hint = new FirstVisitHint();
    this.touch = new TouchControls({
      hold: (key, how) => this.touchKey(key, how),
      onShow: (shown) => {
        this.hint.describe(shown);
        this.describeSoundHint(shown);
      },
      paddleKeys: () => (this.run ? this.run.paddleKeys() : null),
    });
    this.hint.describe(this.touch.shown);
    this.help = new HelpPanel(this.touch, () => this.checkAway());
    this.setPlaying = null;  // the level file new runs play, or null for the game's own levels
    this.focused = true;
    this.pads.listen(!this.away());
    this.run = null;
    // Zero-delay turns: a message to ourselves runs after the browser's own work.
    this.posted = [];
    this.channel = new MessageChannel();
    this.channel.port1.onmessage = () => {
      const task = this.posted.shift();
      if (task) task();
    };
    this.replays = new Replays({
      watch: (replay) => {
        this.help.close();
        this.startRun({ replay });
      },
      runSoFar: () => this.runSoFar(),
      noteShown: () => this.help.close(),
    });
    this.levels = new Levels({
      play: (levels) => {
        this.help.close();
        this.startRun({ levels });
      },
      playTest: (bytes) => this.startRun({ levels: { bytes, label: 'the level being edited', fileName: 'test.pvl' },
        playTest: true }),
      noteShown: () => this.help.close(),
      onChange: () => this.editorChanged(),
    });
    this.levels.nowPlaying(null);
    this.listen();
    // A link to a level set is unpacked first; a link to a replay, or none,
    // starts at once.
    if (this.levels.linked()) this.levels.fromLink().then((levels) => this.startRun({ levels }));
    else this.startRun({ replay: this.replays.fromLink() });
  }

  post(task) {
    this.posted.push(task);
    this.channel.port2.postMessage(0);
  }

  // A fresh run of the program, on the level set playing, or one replaying
  // `replay` or playing `levels`, which takes the page only once the program
  // has accepted its recording or its level file.
  startRun({ replay = null, levels = replay ? null : this.setPlaying, playTest = false } = {}) {
    const run = new ProgramRun(this, { replay, levels, playTest });
    if (!replay && !levels) this.adopt(run);
    if (this.testHooks) this.testHooks.runsStarted += 1;
    startProgram({
      page: run,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    }).then((wasm) => run.attach(wasm), (error) => this.fail(String(error)));
  }

  // `run` becomes the page's run; the one before it ends where it stands.
  adopt(run) {
    if (this.run && this.run !== run) this.run.stop();
    this.pressed.clear();
    document.getElementById('ended').hidden = true;
    document.body.classList.remove('ended');
    this.run = run;
    // The link the page was opened with goes once something else plays.
    if (!run.replay || !run.replay.link) this.replays.forgetLink();
    if (!run.playTest && (!run.levels || !run.levels.link)) this.levels.forgetLink();
    if (!run.replay && !run.playTest && run.levels !== this.setPlaying) {
      this.setPlaying = run.levels;
      this.levels.nowPlaying(run.levels);
    }
    this.help.close();
    this.levels.editor.close();
    this.describeSoundHint(this.touch.shown);
  }

  fail(why) {
    const note = document.getElementById('away');
    note.textContent = 'The game cannot run here: ' + why;
    note.hidden = false;
  }

  // Rows [firstRow, endRow) of the picture changed; they are drawn at the
  // next display frame, with any others that change before it.
  takeFrame(pixels, width, height, firstRow, endRow) {
    if (!this.image || this.image.width !== width || this.image.height !== height) {
      this.image = new ImageData(width, height);
      firstRow = 0;
      endRow = height;
    }
    const from = firstRow * width * 4, to = endRow * width * 4;
    this.image.data.set(pixels.subarray(from, to), from);
    this.dirtyFirst = Math.min(this.dirtyFirst ?? height, firstRow);
    this.dirtyEnd = Math.max(this.dirtyEnd ?? 0, endRow);
  }

  drawFrame() {
    if (!this.image || this.dirtyFirst === null) return;
    const { width, height } = this.image;
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;  // which clears it: drawn whole
      this.canvas.height = height;
      this.dirtyFirst = 0;
      this.dirtyEnd = height;
    }
    this.context.putImageData(this.image, 0, 0, 0, this.dirtyFirst, width, this.dirtyEnd - this.dirtyFirst);
    this.dirtyFirst = this.dirtyEnd = null;
    this.testHooks?.pictureDrawn();
  }

  toggleFullScreen() {
    if (this.testHooks?.fullScreenSwitch) this.testHooks.fullScreenSwitch();
    else if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen().catch(() => {});
  }

  // What starts the sound: a tap under the touch buttons; a key would stop
  // a replay, so only a click (or a tap on the picture) starts its sound.
  describeSoundHint(touch) {
    const replay = !!(this.run && this.run.replay);
    let words = replay ? 'Click for sound (a key stops the replay)' : 'Click or press a key for sound';
    if (touch) words = replay ? 'Tap the picture for sound (a button stops the replay)' : 'Tap for sound';
    document.getElementById('sound-hint').textContent = words;
  }

  showSoundHint() { document.getElementById('sound-hint').hidden = this.speaker.unlocked; }

  // The text screen the game left stays in view, "Play again" beside it with
  // the focus: Enter or a tap starts a new run.
  showEnded() {
    // A play-test over, the editor is back.
    if (this.run.playTest) {
      this.levels.editor.show();
      return;
    }
    const { text, words, again } = endedWords(this.run.replay, this.run.replayOutcome);
    document.getElementById('ended-text').textContent = text;
    document.getElementById('ended-words').textContent = words;
    document.getElementById('play-again').textContent = again;
    document.body.classList.add('ended');
    document.getElementById('ended').hidden = false;
    document.getElementById('play-again').focus();
  }

  // The program has read the recording of `run`: refused for `reason`, or
  // accepted (''), when the run takes the page.
  replayChecked(run, reason) {
    if (!reason) {
      this.adopt(run);
      return;
    }
    this.replays.refused(run.replay.label, reason);
    if (run.replay.link) this.replays.forgetLink();
    if (!this.run) this.startRun();  // opened on a link refused: the game plays
  }

  // The program has read the level file of `run`: refused for `reason`, or
  // accepted (''), when the run takes the page.
  levelsChecked(run, reason) {
    if (!reason) {
      this.adopt(run);
      return;
    }
    if (run.playTest) this.levels.editor.show(null, `Cannot play-test: ${reason}.`);
    else this.levels.refused(run.levels.label, reason);
    if (run.levels.link) this.levels.forgetLink();
    if (!this.run) this.startRun({ levels: null });  // opened on a link refused: the game plays
  }

  // The editor opened or closed; a play-test that ended gives way, as the
  // editor closes, to a fresh run.
  editorChanged() {
    this.checkAway();
    if (!this.levels.editor.open && this.run && this.run.playTest && this.run.ended) this.startRun();
  }

  // The replay playing stops where it stands (a key or a touch button).
  stopReplay() {
    this.run.stop();
    this.run.replayOutcome = { how: 'stopped' };
    this.showEnded();
  }

  // The run going on, for saving and sharing: the recording being watched
  // (under its own name), or the run's own so far.
  runSoFar() {
    const run = this.run;
    if (!run) return null;
    if (run.playTest) return { unrecorded: 'A play-test is not recorded: play the set from the title to record it.' };
    return {
      fileName: run.replay ? run.replay.fileName : recordingFileName(run.startDate),
      recording: () => run.recording(),
    };
  }

  // Away: hidden, without focus, or behind the help panel or the editor.
  away() { return document.hidden || !this.focused || this.help.open || !!this.levels?.editor.open; }

  // Focus lost or the page hidden: the host lets go of every held key at once
  // and the game stands still until the page is back.
  checkAway() {
    const run = this.run;
    this.pads.listen(!this.away());
    if (!run) return;
    if (this.away()) {
      run.deliver((wasm) => wasm._web_page_away(1));
      this.touch.forget();
      this.speaker.setAway(true);
      document.getElementById('away').hidden = document.hidden || run.ended || this.help.open ||
        this.levels.editor.open;
    } else {
      document.getElementById('away').hidden = true;
      this.speaker.setAway(false);
      run.deliver((wasm) => wasm._web_page_away(0));
      run.wake();
    }
  }

  // A key going down or up, for the host. Browser repeats are left out: the
  // keyboard device makes its own. A key goes up as the PC key it went down
  // as. Keys that arrive while the page is away (only a script can send them)
  // are dropped: the game stands still then, and takes nothing to do later.
  // True when the key is one of the game's.
  keyEvent(event, down) {
    let key = pcKeyForEvent(event);
    if (this.away()) return key !== null;
    if (down && key !== null && !event.repeat) this.pressed.set(event.code, key);
    if (!down && this.pressed.has(event.code)) {
      key = this.pressed.get(event.code);
      this.pressed.delete(event.code);
    }
    if (key !== null && !(down && event.repeat)) this.run.deliver((wasm) => wasm._web_key_event(key, down ? 1 : 0));
    return key !== null;
  }

  // A touch button holds its key or lets it go, `how` one of TOUCH (the host
  // times the press); after Exit, Enter starts a new run.
  touchKey(key, how) {
    if (!this.run) return;
    const down = how !== TOUCH.LET_GO;
    if (this.run.replay && !this.run.ended) {
      if (down) this.stopReplay();
      return;
    }
    if (this.run.ended) {
      if (down && key === pcKeyForEvent({ code: 'Enter' })) this.startRun();
      return;
    }
    this.run.deliver((wasm) => wasm._web_touch_key(key, how));
    if (down) this.run.watchWakeUp();
  }

  gesture() {
    this.speaker.start();
    this.showSoundHint();
  }

  listen() {
    window.addEventListener('keydown', (event) => {
      this.gesture();
      if (this.levels.editor.open) {
        this.levels.editor.keyDown(event);
        return;
      }
      if (this.help.open) {
        this.help.keyDown(event);
        return;
      }
      if (event.key === '?' && !event.ctrlKey && !event.metaKey && !event.altKey) {
        event.preventDefault();
        this.help.show();
        return;
      }
      if (!this.run) return;
      if (this.run.ended) {
        if (isEnter(event.code) || event.code === 'Space') {
          event.preventDefault();
          if (!event.repeat) this.startRun();
        }
        return;
      }
      if (this.run.replay) {
        const action = replayKeyAction(event);
        if (!action) return;
        event.preventDefault();
        if (action === 'stop') this.stopReplay();
        else if (!event.repeat) this.toggleFullScreen();
        return;
      }
      const games = this.keyEvent(event, true);
      const hostKey = event.code === 'F11' || (isEnter(event.code) && event.altKey);
      if (hostKey || (games && !event.ctrlKey && !event.metaKey)) event.preventDefault();
    }, true);
    window.addEventListener('keyup', (event) => {
      if (!this.run || this.run.ended || this.run.replay || this.help.open) return;
      if (this.keyEvent(event, false) && !event.ctrlKey && !event.metaKey) event.preventDefault();
    }, true);
    window.addEventListener('pointerdown', () => this.gesture(), true);
    window.addEventListener('blur', () => {
      this.focused = false;
      this.checkAway();
    });
    window.addEventListener('focus', () => {
      this.focused = true;
      this.checkAway();
    });
    document.addEventListener('visibilitychange', () => this.checkAway());
    document.getElementById('away').addEventListener('click', () => window.focus());
    const fullscreen = document.getElementById('fullscreen');
    fullscreen.addEventListener('click', () => {
      this.toggleFullScreen();
      fullscreen.blur();
    });
    document.getElementById('play-again').addEventListener('click', () => this.startRun());
    // A level set goes to the levels (to the editor while it is open); any
    // other file is taken for a recording.
    listenForDrops(async (file) => {
      let head = new Uint8Array(0);
      try {
        head = new Uint8Array(await file.slice(0, 4096).arrayBuffer());
      } catch {
        // read again, and said, by whichever takes it
      }
      if (this.levels.editor.open || looksLikeLevels(file.name, head)) this.levels.dropped(file);
      else this.replays.watchFile(file);
    });
  }
}

// The page, started: `testHooks` for the tests' build (web/main_test.js).
// Answers the Page, or null where the browser has no WebAssembly.
export function startPage(testHooks = null) {
  let page = null;
  if (typeof WebAssembly !== 'object') {
    const note = document.getElementById('sound-hint');
    note.textContent = 'PlinkVORT needs a browser with WebAssembly.';
    note.hidden = false;
  } else {
    page = new Page(testHooks);
  }
  window.addEventListener('load', keepForOffline);
  // The program runs: web/loader.js takes its note away.
  document.dispatchEvent(new Event('plinkvort-started'));
  return page;
}

// Recordings on the page. The web host records every run in memory
// (devices/web/web_replay.cpp); here the player saves the run so far as a
// file, shares a short one as a link, and watches a recording from a file
// (picked, or dropped onto the page, which hands it over) or from a link. A
// replay is a program run of its own, given the recording: the program reads
// and checks it before it takes the place of the run going on, so a file it
// refuses leaves that run as it was, with a message naming the file and the
// reason.
//
// This module knows nothing of the page or of its runs: the page (web/page.js)
// owns a Replays, hands it what it needs as functions, and asks it the words
// of a replay's end and what a key does while one plays.
import { downloadFile } from './page_files.js';
import { isEnter, pcKeyForEvent } from './keys.js';
import { Note, onClick } from './notes.js';

// A recording up to this size can be shared as a link (of some 11,000
// characters).
const LINK_LARGEST_BYTES = 8192;
const LINK_PREFIX = '#replay=';
// The largest file the recording format allows: a larger file is handed to
// the program by its first bytes only, which are enough to tell what it is.
const RECORDING_LARGEST_BYTES = 1 << 26;
const RECORDING_HEAD_BYTES = 64;
// Keys that stop no replay: the modifiers alone, which begin the browser's
// shortcuts, the full-screen switch and "?" for the help panel.
const MODIFIER_CODES = new Set(['AltLeft', 'AltRight', 'ControlLeft', 'ControlRight', 'MetaLeft', 'MetaRight',
  'ShiftLeft', 'ShiftRight', 'OSLeft', 'OSRight']);

// The link that opens the page watching `bytes`: the page's own address with
// the recording in its fragment, in base64url.
function replayLink(pageUrl, bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
  const base64url = btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  return pageUrl.split('#')[0] + LINK_PREFIX + base64url;
}

// The recording in a link's fragment: its bytes, null when the fragment
// holds none, or false when what it holds is not base64url.
function recordingFromLink(hash) {
  if (!hash.startsWith(LINK_PREFIX)) return null;
  const text = hash.slice(LINK_PREFIX.length);
  if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return false;
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/') + '='.repeat((4 - text.length % 4) % 4));
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

// The name a run's recording is saved under: when the run began, local time.
export function recordingFileName(date) {
  const two = (n) => String(n).padStart(2, '0');
  return `plinkvort-${date.getFullYear()}${two(date.getMonth() + 1)}${two(date.getDate())}-` +
    `${two(date.getHours())}${two(date.getMinutes())}${two(date.getSeconds())}.pvr`;
}

// What a key does while a replay plays: 'full-screen' (F11 and Alt+Enter,
// as ever), null for the modifiers, the browser's shortcuts and keys that
// are not the game's, and 'stop' for any other key of the game's.
export function replayKeyAction(event) {
  const code = event.code;
  if (code === 'F11' || (isEnter(code) && event.altKey)) return 'full-screen';
  if (event.ctrlKey || event.metaKey || MODIFIER_CODES.has(code) || pcKeyForEvent(event) === null) return null;
  return 'stop';
}

// The words of the panel shown when a run has ended, { text, words, again }:
// what ended, for a replay (`replay`) that did not end as recorded how
// (`outcome`: { how, words } from the host, or { how: 'stopped' }), and the
// button's name.
export function endedWords(replay, outcome) {
  let text = 'The game has ended.', words = '';
  if (replay) {
    if (!outcome || outcome.how === 0) text = 'The replay has ended.';
    else if (outcome.how === 'stopped') text = 'The replay was stopped.';
    else text = outcome.how === 1 ? 'The replay has ended.' : 'The replay did not play as recorded.';
    if (outcome && outcome.words) words = outcome.words[0].toUpperCase() + outcome.words.slice(1) + '.';
  }
  return { text, words, again: replay ? 'Play' : 'Play again' };
}

export class Replays {
  // watch(replay): a run replaying `replay` ({ bytes, size, label, fileName,
  // link }) should start; runSoFar(): the run going on as { fileName,
  // recording() }, whose recording() promises its bytes (null when nothing is
  // recorded yet), or { unrecorded: why } for a run that is never recorded,
  // or null before there is a run; noteShown(): a note about
  // a recording refused has come up outside the help panel.
  constructor({ watch, runSoFar, noteShown }) {
    this.watch = watch;
    this.runSoFar = runSoFar;
    this.noteShown = noteShown;
    this.linkField = document.getElementById('replay-link');
    this.status = document.getElementById('replay-status');
    this.picker = document.getElementById('replay-file');
    this.note = new Note('replay-note', () => this.noteShown());
    this.listen();
  }

  // The recording the page was opened with (#replay=...) for its first run,
  // or null (a bad link is named in the message).
  fromLink() {
    const bytes = recordingFromLink(location.hash);
    if (bytes === null) return null;
    if (bytes === false) {
      this.refused('the link', 'it is damaged (what follows #replay= is not base64url)');
      this.forgetLink();
      return null;
    }
    return { bytes, size: bytes.length, label: 'the link', fileName: 'plinkvort-replay.pvr', link: true };
  }

  // The link the page was opened with goes from the address once something
  // else plays.
  forgetLink() {
    if (location.hash.startsWith(LINK_PREFIX)) history.replaceState(null, '', location.pathname + location.search);
  }

  // A file to watch: read (a file larger than any recording only by its
  // first bytes) and handed to a new run.
  async watchFile(file) {
    const label = `'${file.name}'`;
    let bytes;
    try {
      const part = file.size > RECORDING_LARGEST_BYTES ? file.slice(0, RECORDING_HEAD_BYTES) : file;
      bytes = new Uint8Array(await part.arrayBuffer());
    } catch (error) {
      this.refused(label, `cannot read it: ${error.message || error}`);
      return;
    }
    this.hideNote();
    this.watch({ bytes, size: file.size, label, fileName: file.name });
  }

  // The run so far as a file, downloaded: the recording being watched, or
  // the run's own, ended where it stands.
  async save() {
    const run = this.runSoFar();
    const bytes = await this.take(run);
    if (bytes) downloadFile(bytes, run.fileName);
  }

  // The link that opens the page watching the run so far, into the
  // clipboard and the box under the buttons.
  async copyLink() {
    const bytes = await this.take(this.runSoFar());
    if (!bytes) return;
    if (bytes.length > LINK_LARGEST_BYTES) {
      this.tell(`The run is too long for a link (${Math.ceil(bytes.length / 1024)} KB; a link holds 8 KB): ` +
        'save it as a file instead.');
      return;
    }
    const link = replayLink(location.href, bytes);
    this.linkField.value = link;
    this.linkField.hidden = false;
    this.linkField.select();
    const copied = navigator.clipboard ? navigator.clipboard.writeText(link) : Promise.reject(new Error());
    copied.then(() => this.tell('The link is copied.'), () => this.tell('Copy the link from the box.'));
  }

  // The run's recording for the buttons, or null (said why). In the middle
  // of a tune it comes when the game goes on: with the help panel open, once
  // it closes.
  async take(run) {
    if (run && run.unrecorded) {
      this.tell(run.unrecorded);
      return null;
    }
    this.tell('');
    const later = setTimeout(() => this.tell('The game is in the middle of a tune: the replay is taken when ' +
      'the game goes on.'), 200);
    const bytes = run ? await run.recording() : null;
    clearTimeout(later);
    this.tell(bytes ? '' : 'Nothing is recorded yet.');
    return bytes;
  }

  // A line under the buttons of the help panel.
  tell(text) {
    this.status.textContent = text;
    this.status.hidden = !text;
  }

  refused(label, reason) { this.note.say(`Cannot replay ${label}: ${reason}`, true); }

  hideNote() { this.note.hide(); }

  listen() {
    onClick('save-replay', () => this.save());
    onClick('save-replay-ended', () => this.save());
    onClick('copy-link', () => this.copyLink());
    onClick('watch-replay', () => this.picker.click());
    this.picker.addEventListener('change', () => {
      const [file] = this.picker.files;
      this.picker.value = '';
      if (file) this.watchFile(file);
    });
    // A link pasted into the address bar of the page already open.
    window.addEventListener('hashchange', () => {
      const replay = this.fromLink();
      if (replay) {
        this.hideNote();
        this.watch(replay);
      }
    });
  }
}

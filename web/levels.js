// Level sets on the page: the help panel's Levels part plays a set from a
// file (picked, or dropped onto the page), the example set the page comes
// with, or one from a `#levels=` link, and the game's own levels again; and
// it opens the level editor (web/level_editor.js). A set is a program run of
// its own, given the file: the program reads and checks it before the run
// takes the place of the one going on, so a file it refuses leaves that run
// as it was, with a note naming the file, the line and what is wrong.
//
// Like the replays, this module knows nothing of the page or of its runs:
// the page (web/page.js) owns a Levels and hands it what it needs as
// functions.
import { EXAMPLE_LEVELS, EXAMPLE_LEVELS_NAME } from '@generated/example_levels';
import { LevelEditor } from './level_editor.js';
import { LevelFiles } from './level_files.js';
import { LARGEST_FILE_BYTES, LINK_PREFIX, levelsFromLink } from './level_links.js';
import { Note, onClick } from './notes.js';

// Whether a file is a level set rather than a recording: a level file's name
// ends in .pvl, or its first line that is neither blank nor a comment names
// the set.
export function looksLikeLevels(name, head) {
  if (/\.pvl$/i.test(name)) return true;
  const text = new TextDecoder().decode(head);
  const first = text.split('\n').map((line) => line.replace(/#.*/, '').trim()).find((line) => line);
  return first !== undefined && /^name\s*:/.test(first);
}

export class Levels {
  // play(levels): a run playing `levels` ({ bytes, label, fileName, link })
  // should start, or, with null, one of the game's own levels; playTest(bytes):
  // a run play-testing the file `bytes` should start; noteShown(): a note
  // has come up outside the help panel; onChange(): the editor opened or
  // closed.
  constructor({ play, playTest, noteShown, onChange }) {
    this.play = play;
    this.noteShown = noteShown;
    this.files = new LevelFiles();
    this.editor = new LevelEditor({ files: this.files, playTest, onChange });
    this.picker = document.getElementById('levels-file');
    this.note = new Note('levels-note', () => this.noteShown());
    this.line = document.getElementById('levels-playing');
    this.playing = null;  // the set playing: null for the game's own
    this.listen();
  }

  // The set the page was opened with (#levels=...) for its first run, or
  // null (a bad link is named in the note, and the game's own levels play).
  async fromLink() {
    const link = await levelsFromLink(location.hash);
    if (link === null) return null;
    if (link.damaged) {
      this.refused('the link', `it is damaged (${link.damaged})`);
      this.forgetLink();
      return null;
    }
    return { bytes: link.bytes, label: 'the link', fileName: 'levels.pvl', link: true };
  }

  linked() { return location.hash.startsWith(LINK_PREFIX); }

  forgetLink() {
    if (location.hash.startsWith(LINK_PREFIX)) history.replaceState(null, '', location.pathname + location.search);
  }

  // A file to play: read whole, when it is no larger than a level file may
  // be (the program says what is wrong with a larger one from its first
  // bytes), and handed to a new run.
  async playFile(file) {
    const label = `'${file.name}'`;
    let bytes;
    try {
      const part = file.size > LARGEST_FILE_BYTES ? file.slice(0, LARGEST_FILE_BYTES + 1) : file;
      bytes = new Uint8Array(await part.arrayBuffer());
    } catch (error) {
      this.refused(label, `cannot read it: ${error.message || error}`);
      return;
    }
    this.hideNote();
    this.play({ bytes, label, fileName: file.name });
  }

  playExample() {
    this.hideNote();
    this.play({ bytes: new TextEncoder().encode(EXAMPLE_LEVELS), label: 'the example set',
      fileName: EXAMPLE_LEVELS_NAME });
  }

  // A file dropped onto the page: into the editor while it is open,
  // otherwise played.
  dropped(file) {
    if (this.editor.open) this.editor.openFile(file);
    else this.playFile(file);
  }

  // The page's run plays `levels` (null: the game's own), which the
  // program accepted: the panel says which.
  async nowPlaying(levels) {
    this.playing = levels;
    document.getElementById('play-built-in').hidden = !levels;
    document.getElementById('edit-playing').hidden = !levels;
    if (!levels) {
      this.line.textContent = 'The game plays its own fifteen levels.';
      return;
    }
    const read = await this.files.read(levels.bytes);
    if (this.playing !== levels || !read.set) return;
    const { name, author, levels: all } = read.set;
    const count = all.length === 1 ? 'one level' : `${all.length} levels`;
    this.line.textContent = `Playing \u201c${name}\u201d by ${author}, ${count}, from ${levels.label}.`;
  }

  // The set playing, into the editor.
  async editPlaying() {
    const read = this.playing && await this.files.read(this.playing.bytes);
    if (read && read.set) this.editor.show(read.set);
  }

  // `label` refused for `reason`: the run going on plays on.
  refused(label, reason) { this.note.say(`Cannot play ${label}: ${reason}`, true); }

  hideNote() { this.note.hide(); }

  listen() {
    onClick('play-levels', () => this.picker.click());
    onClick('play-example', () => this.playExample());
    onClick('play-built-in', () => {
      this.hideNote();
      this.play(null);
    });
    onClick('edit-levels', () => this.editor.show());
    onClick('edit-playing', () => this.editPlaying());
    this.picker.addEventListener('change', () => {
      const [file] = this.picker.files;
      this.picker.value = '';
      if (file) this.playFile(file);
    });
    window.addEventListener('hashchange', async () => {
      const levels = await this.fromLink();
      if (levels) {
        this.hideNote();
        this.play(levels);
      }
    });
  }
}

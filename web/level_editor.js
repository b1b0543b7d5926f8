// The level editor: a modal panel over the page (the game stands still while
// it is open) with the set's name and author, its levels (added, copied,
// removed, moved, each with a title), the level's 15 x 12 grid drawn as the
// game draws it, and a palette of the colours a brick may have. Keys and
// fingers both paint: the arrows move a cursor over the grid and Space
// paints; a tap or a drag on the grid paints the cells it crosses, and the
// grid never scrolls or zooms the page. Every change can be undone; the set
// is kept in the browser's storage as it changes, so a reload loses nothing.
// The level being edited can be play-tested, and the set saved as a file,
// opened from one, and shared as a link: what a file may hold is the C++
// parser's to say (web/level_files.js), in its own words.
import { BACKGROUND_COLOUR } from '@generated/level_drawing';
import { isEnter } from './keys.js';
import { refusalWords } from './level_files.js';
import { LARGEST_FILE_BYTES, LINK_LONGEST, levelsLink } from './level_links.js';
import {
  COLUMNS, LONGEST_TEXT_BYTES, Level, LevelSet, MOST_LEVELS, ROWS, levelFileName, utf8Bytes,
} from './level_set.js';
import {
  BRICK_HEIGHT, BRICK_WIDTH, CELL_CHOICES, PICTURE_HEIGHT, PICTURE_WIDTH, cellAt, cellOrigin, cssColour, drawLevel,
} from './level_picture.js';
import { downloadFile } from './page_files.js';
import { readSetting, writeSetting } from './settings.js';

const MOST_UNDOS = 200;
// The palette as the VGA lays it out: sixteen runs of sixteen colours.
const RUN = 16;
const TEXT_FIELDS = new Set(['INPUT', 'SELECT', 'TEXTAREA']);

// A colour of the palette as its swatch shows it: empty is the background,
// struck through.
const swatchColour = (colour) => (colour !== 0 ? cssColour(colour)
  : `linear-gradient(to top right, transparent 44%, #ddd 44% 56%, transparent 56%), ${cssColour(BACKGROUND_COLOUR)}`);

// A set for a player who starts from nothing: one level with a row of
// bricks, so that it plays at once.
function newSet() {
  const level = new Level('');
  level.cells.fill(1, 2 * COLUMNS, 3 * COLUMNS);
  return new LevelSet('My levels', 'Me', [level]);
}

export class LevelEditor {
  // files: the LevelFiles; playTest(bytes): plays the file `bytes` (the
  // level being edited, alone) from its first serve; onChange() when the
  // panel opens or closes.
  constructor({ files, playTest, onChange }) {
    this.files = files;
    this.playTestFile = playTest;
    this.onChange = onChange;
    this.dialog = document.getElementById('editor');
    this.grid = document.getElementById('editor-grid');
    this.picture = document.getElementById('editor-picture');
    this.context = this.picture.getContext('2d', { alpha: false });
    this.image = new ImageData(PICTURE_WIDTH, PICTURE_HEIGHT);
    this.cursorBox = document.getElementById('editor-cursor');
    this.status = document.getElementById('editor-status');
    this.linkField = document.getElementById('editor-link-field');
    this.picker = document.getElementById('editor-file');
    this.field = (id) => document.getElementById(id);
    this.set = this.storedSet() ?? newSet();
    this.before = this.set.copy();  // the set at the last change kept
    this.undos = [];
    this.redos = [];
    this.levelIndex = 0;
    this.cursor = 2 * COLUMNS;
    this.colour = 1;
    this.stroke = null;  // the pointer painting and its colour: { pointer, colour }
    this.fillPalette();
    this.listen();
    this.showAll();
  }

  get open() { return this.dialog.open; }
  get level() { return this.set.levels[this.levelIndex]; }

  // Open, on `set` when given; `refusal`, words of a play-test the program
  // refused, shown.
  show(set = null, refusal = '') {
    if (set) this.replace(set);
    if (refusal) this.tell(refusal, true);
    if (!this.open) {
      this.dialog.showModal();
      this.onChange();
    }
    this.showAll();
    this.grid.focus();
  }

  close() {
    if (this.open) this.dialog.close();
  }

  // The set kept in the browser's storage, or null.
  storedSet() {
    try {
      const stored = readSetting('levels-draft');
      return stored ? LevelSet.fromJSON(JSON.parse(stored)) : null;
    } catch {
      return null;
    }
  }

  // A change is over: the set before it can be had back, and the set is
  // kept.
  commit() {
    if (this.set.equals(this.before)) return;
    this.undos.push({ set: this.before, levelIndex: this.levelIndex });
    if (this.undos.length > MOST_UNDOS) this.undos.shift();
    this.redos = [];
    this.before = this.set.copy();
    writeSetting('levels-draft', JSON.stringify(this.set));
    this.showButtons();
  }

  // Another set takes the editor's place: one undo brings this one back.
  replace(set) {
    this.commit();
    this.set = set;
    this.levelIndex = 0;
    this.commit();
    this.showAll();
  }

  undo(from = this.undos, to = this.redos) {
    this.commit();
    const state = from.pop();
    if (!state) return;
    to.push({ set: this.set, levelIndex: this.levelIndex });
    this.set = state.set;
    this.before = this.set.copy();
    this.levelIndex = Math.min(state.levelIndex, this.set.levels.length - 1);
    writeSetting('levels-draft', JSON.stringify(this.set));
    this.showAll();
  }

  redo() { this.undo(this.redos, this.undos); }

  // The cells: painted with the colour chosen, or emptied.
  paint(cell, colour = this.colour) {
    if (cell < 0 || this.level.cells[cell] === colour) return;
    this.level.cells[cell] = colour;
    this.showPicture();
  }

  moveCursor(cell) {
    this.cursor = cell;
    this.showCursor();
  }

  chooseColour(colour) {
    this.colour = colour;
    this.showPalette();
  }

  chooseLevel(index) {
    this.commit();
    this.levelIndex = Math.max(0, Math.min(index, this.set.levels.length - 1));
    this.showAll();
  }

  // A level after this one: an empty one, or a copy of this one.
  addLevel(copy) {
    if (this.set.levels.length >= MOST_LEVELS) {
      this.tell(`A set holds at most ${MOST_LEVELS} levels.`);
      return;
    }
    this.commit();
    this.set.levels.splice(this.levelIndex + 1, 0, copy ? this.level.copy() : new Level(''));
    this.levelIndex += 1;
    this.commit();
    this.showAll();
  }

  removeLevel() {
    if (this.set.levels.length === 1) {
      this.tell('A set keeps at least one level.');
      return;
    }
    this.commit();
    this.set.levels.splice(this.levelIndex, 1);
    this.levelIndex = Math.min(this.levelIndex, this.set.levels.length - 1);
    this.commit();
    this.tell('The level is removed (Undo brings it back).');
    this.showAll();
  }

  moveLevel(by) {
    const to = this.levelIndex + by;
    if (to < 0 || to >= this.set.levels.length) return;
    this.commit();
    const [level] = this.set.levels.splice(this.levelIndex, 1);
    this.set.levels.splice(to, 0, level);
    this.levelIndex = to;
    this.commit();
    this.showAll();
  }

  async save() {
    this.commit();
    const { bytes, what } = await this.files.write(this.set);
    if (what) {
      this.tell(`Not saved: ${what}.`, true);
      return;
    }
    downloadFile(bytes, levelFileName(this.set), 'text/plain');
    this.tell(`Saved as ${levelFileName(this.set)}.`);
  }

  async copyLink() {
    this.commit();
    const { bytes, what } = await this.files.write(this.set);
    if (what) {
      this.tell(`No link made: ${what}.`, true);
      return;
    }
    const link = await levelsLink(location.href, bytes);
    if (link.length - link.indexOf('#') > LINK_LONGEST) {
      this.tell('The set is too large for a link: save it as a file instead.', true);
      return;
    }
    this.linkField.value = link;
    this.linkField.hidden = false;
    this.linkField.select();
    const copied = navigator.clipboard ? navigator.clipboard.writeText(link) : Promise.reject(new Error());
    copied.then(() => this.tell('The link is copied.'), () => this.tell('Copy the link from the box.'));
  }

  // The level being edited, alone, from its first serve (cleared, it comes
  // again).
  async playTest() {
    this.commit();
    const { bytes, what } = await this.files.write(this.set.only(this.levelIndex));
    if (what) {
      this.tell(`Cannot play-test: ${what.replace(/^level 1\b/, 'this level')}.`, true);
      return;
    }
    this.close();
    this.playTestFile(bytes);
  }

  // A file opened into the editor: the set it holds replaces the one being
  // edited (Undo brings that back); a file the parser refuses changes nothing.
  async openFile(file) {
    if (file.size > LARGEST_FILE_BYTES) {
      this.tell(`Cannot open '${file.name}': larger than the limit of ${LARGEST_FILE_BYTES >> 20} MiB.`, true);
      return;
    }
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      this.tell(`Cannot open '${file.name}': ${error.message || error}.`, true);
      return;
    }
    const read = await this.files.read(bytes);
    if (!read.set) {
      this.tell(`Cannot open '${file.name}': ${refusalWords(read)}.`, true);
      return;
    }
    this.replace(read.set);
    this.tell(`Opened '${file.name}' (Undo brings back the set before it).`);
  }

  newSet() {
    this.replace(newSet());
    this.tell('A new set (Undo brings back the one before).');
  }

  tell(text, error = false) {
    this.status.textContent = text;
    this.status.classList.toggle('error', error);
    this.status.hidden = !text;
  }

  // The palette: a run of sixteen colours shown at a time, and the sixteen
  // runs to choose from, each showing its colours.
  fillPalette() {
    const runs = this.field('editor-runs');
    this.runButtons = Array.from({ length: 256 / RUN }, (_, run) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'run';
      button.setAttribute('aria-label', `Colours ${run * RUN} to ${run * RUN + RUN - 1}`);
      const stops = Array.from({ length: RUN }, (__, i) => {
        const colour = run * RUN + i;
        const shown = CELL_CHOICES.includes(colour) ? cssColour(colour || BACKGROUND_COLOUR) : 'transparent';
        return `${shown} ${(i * 100) / RUN}% ${((i + 1) * 100) / RUN}%`;
      });
      button.style.background = `linear-gradient(to right, ${stops.join(', ')})`;
      button.addEventListener('click', () => {
        this.shownRun = run;
        this.showPalette();
      });
      runs.append(button);
      return button;
    });
    const swatches = this.field('editor-swatches');
    this.swatches = Array.from({ length: RUN }, () => {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'swatch';
      button.setAttribute('role', 'radio');
      button.addEventListener('click', () => {
        this.chooseColour(+button.dataset.colour);
        this.grid.focus();
      });
      swatches.append(button);
      return button;
    });
    this.shownRun = 0;
  }

  showAll() {
    this.showSetFields();
    this.showLevels();
    this.showPicture();
    this.showCursor();
    this.showPalette();
    this.showButtons();
  }

  showSetFields() {
    this.field('editor-name').value = this.set.name;
    this.field('editor-author').value = this.set.author;
    this.field('editor-level-title').value = this.level.title;
  }

  showLevels() {
    const select = this.field('editor-level');
    select.replaceChildren(...this.set.levels.map((level, i) =>
      new Option(`${i + 1} of ${this.set.levels.length}${level.title ? ` \u2014 ${level.title}` : ''}`, String(i))));
    select.value = String(this.levelIndex);
  }

  showPicture() {
    drawLevel(this.image, this.level.cells);
    this.context.putImageData(this.image, 0, 0);
    const bricks = this.level.bricks;
    this.field('editor-bricks').textContent = `${bricks} brick${bricks === 1 ? '' : 's'} in this level`;
  }

  showCursor() {
    const { x, y } = cellOrigin(this.cursor);
    const style = this.cursorBox.style;
    style.left = `${(100 * (x - 1)) / PICTURE_WIDTH}%`;
    style.top = `${(100 * (y - 1)) / PICTURE_HEIGHT}%`;
    style.width = `${(100 * (BRICK_WIDTH + 2)) / PICTURE_WIDTH}%`;
    style.height = `${(100 * (BRICK_HEIGHT + 2)) / PICTURE_HEIGHT}%`;
    const row = Math.floor(this.cursor / COLUMNS) + 1, column = (this.cursor % COLUMNS) + 1;
    const colour = this.level.cells[this.cursor];
    this.grid.setAttribute('aria-label',
      `The level's bricks: row ${row}, column ${column}, ${colour ? `colour ${colour}` : 'empty'}`);
  }

  showPalette() {
    if (Math.floor(this.colour / RUN) !== this.shownRun && this.swatches.every((swatch) =>
      +swatch.dataset.colour !== this.colour)) this.shownRun = Math.floor(this.colour / RUN);
    this.runButtons.forEach((button, run) => button.setAttribute('aria-pressed', String(run === this.shownRun)));
    this.swatches.forEach((swatch, i) => {
      const colour = this.shownRun * RUN + i;
      const allowed = CELL_CHOICES.includes(colour);
      // The wall's and the background's places are kept, empty, so that
      // each run stays in its columns.
      swatch.classList.toggle('absent', !allowed);
      swatch.disabled = !allowed;
      swatch.dataset.colour = String(colour);
      swatch.style.background = allowed ? swatchColour(colour) : '';
      swatch.setAttribute('aria-label', colour === 0 ? 'Empty' : `Colour ${colour}`);
      swatch.setAttribute('aria-checked', String(allowed && colour === this.colour));
    });
    this.field('editor-colour').style.background = swatchColour(this.colour);
    this.field('editor-colour-name').textContent = this.colour === 0 ? 'empty' : `colour ${this.colour}`;
  }

  showButtons() {
    const count = this.set.levels.length;
    this.field('editor-remove').disabled = count === 1;
    this.field('editor-add').disabled = this.field('editor-copy').disabled = count >= MOST_LEVELS;
    this.field('editor-earlier').disabled = this.levelIndex === 0;
    this.field('editor-later').disabled = this.levelIndex === count - 1;
    this.field('editor-undo').disabled = !this.undos.length && this.set.equals(this.before);
    this.field('editor-redo').disabled = !this.redos.length;
  }

  // The colour `by` places along the palette from the one chosen.
  stepColour(by) {
    const at = CELL_CHOICES.indexOf(this.colour);
    this.chooseColour(CELL_CHOICES[(at + by + CELL_CHOICES.length) % CELL_CHOICES.length]);
  }

  // A key while the panel is open. Typing into its fields is theirs; a
  // button takes Space and Enter. Everything else is the grid's. No key
  // reaches the game.
  keyDown(event) {
    const target = event.target;
    if (event.code === 'Escape') return;  // the dialog's own: it closes
    if (TEXT_FIELDS.has(target.tagName)) return;
    if (target.tagName === 'BUTTON' && (event.code === 'Space' || isEnter(event.code))) return;
    const control = event.ctrlKey || event.metaKey;
    const move = { ArrowLeft: [0, -1], ArrowRight: [0, 1], ArrowUp: [-1, 0], ArrowDown: [1, 0] }[event.code];
    let done = true;
    if (move) {
      const row = Math.min(ROWS - 1, Math.max(0, Math.floor(this.cursor / COLUMNS) + move[0]));
      const column = Math.min(COLUMNS - 1, Math.max(0, (this.cursor % COLUMNS) + move[1]));
      this.moveCursor(row * COLUMNS + column);
      if (event.shiftKey) this.paint(this.cursor);
    } else if (event.code === 'Space' || isEnter(event.code)) {
      this.paint(this.cursor);
    } else if (['Delete', 'Backspace', 'Digit0', 'Numpad0'].includes(event.code)) {
      this.paint(this.cursor, 0);
    } else if (control && event.code === 'KeyZ') {
      if (event.shiftKey) this.redo();
      else this.undo();
    } else if (control && event.code === 'KeyY') {
      this.redo();
    } else if (control) {
      done = false;  // the browser's shortcuts
    } else if (event.code === 'BracketLeft' || event.code === 'BracketRight') {
      this.stepColour(event.code === 'BracketLeft' ? -1 : 1);
    } else if (event.code === 'KeyC') {
      this.chooseColour(this.level.cells[this.cursor]);
    } else if (event.code === 'PageUp' || event.code === 'PageDown') {
      this.chooseLevel(this.levelIndex + (event.code === 'PageUp' ? -1 : 1));
    } else if (event.code === 'KeyT') {
      if (!event.repeat) this.playTest();
    } else {
      done = false;
    }
    if (!done) return;
    event.preventDefault();
    if (!event.repeat || !move) this.commit();
    if (this.grid !== document.activeElement) this.grid.focus();
  }

  // A finger or the mouse on the grid paints the cells it crosses (the
  // right button empties them); one pointer at a time.
  pointerCell(event) {
    const box = this.picture.getBoundingClientRect();
    return cellAt((event.clientX - box.left) * (PICTURE_WIDTH / box.width),
      (event.clientY - box.top) * (PICTURE_HEIGHT / box.height));
  }

  pointerDown(event) {
    event.preventDefault();
    this.grid.focus();
    if (this.stroke) return;
    const cell = this.pointerCell(event);
    if (cell < 0) return;
    this.stroke = { pointer: event.pointerId, colour: event.button === 2 ? 0 : this.colour };
    this.grid.setPointerCapture?.(event.pointerId);
    this.moveCursor(cell);
    this.paint(cell, this.stroke.colour);
  }

  pointerMove(event) {
    if (!this.stroke || event.pointerId !== this.stroke.pointer) return;
    event.preventDefault();
    const cell = this.pointerCell(event);
    if (cell < 0 || cell === this.cursor) return;
    this.moveCursor(cell);
    this.paint(cell, this.stroke.colour);
  }

  pointerUp(event) {
    if (!this.stroke || event.pointerId !== this.stroke.pointer) return;
    this.stroke = null;
    this.commit();
  }

  listen() {
    this.dialog.addEventListener('close', () => {
      this.commit();
      this.stroke = null;
      this.onChange();
    });
    const button = (id, action) => this.field(id).addEventListener('click', () => action());
    button('editor-close', () => this.close());
    button('editor-add', () => this.addLevel(false));
    button('editor-copy', () => this.addLevel(true));
    button('editor-remove', () => this.removeLevel());
    button('editor-earlier', () => this.moveLevel(-1));
    button('editor-later', () => this.moveLevel(1));
    button('editor-undo', () => this.undo());
    button('editor-redo', () => this.redo());
    button('editor-play', () => this.playTest());
    button('editor-save', () => this.save());
    button('editor-link', () => this.copyLink());
    button('editor-open', () => this.picker.click());
    button('editor-new', () => this.newSet());
    this.field('editor-level').addEventListener('change', (event) => this.chooseLevel(+event.target.value));
    const text = (id, write) => {
      const input = this.field(id);
      input.addEventListener('input', () => {
        let value = input.value;
        while (utf8Bytes(value) > LONGEST_TEXT_BYTES) value = [...value].slice(0, -1).join('');
        if (value !== input.value) input.value = value;
        write(value);
        this.showButtons();
      });
      input.addEventListener('change', () => {
        this.commit();
        this.showLevels();
      });
    };
    text('editor-name', (value) => { this.set.name = value; });
    text('editor-author', (value) => { this.set.author = value; });
    text('editor-level-title', (value) => { this.level.title = value; });
    this.picker.addEventListener('change', () => {
      const [file] = this.picker.files;
      this.picker.value = '';
      if (file) this.openFile(file);
    });
    this.grid.addEventListener('pointerdown', (event) => this.pointerDown(event));
    this.grid.addEventListener('pointermove', (event) => this.pointerMove(event));
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture'])
      this.grid.addEventListener(type, (event) => this.pointerUp(event));
    this.grid.addEventListener('contextmenu', (event) => event.preventDefault());
  }
}

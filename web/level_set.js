// A set of levels as the page holds it: its name, its author and its levels,
// each a title and 12 rows of 15 cells (0 for an empty cell, else the
// brick's colour). What a set may hold is the C++ parser's to say
// (web/level_files.js runs it); here are only its sizes, for the editor.

export const COLUMNS = 15;
export const ROWS = 12;
export const LEVEL_CELLS = COLUMNS * ROWS;
export const MOST_LEVELS = 255;
// The name, the author and a level's title, in UTF-8 bytes.
export const LONGEST_TEXT_BYTES = 64;
export const utf8Bytes = (text) => new TextEncoder().encode(text).length;

export class Level {
  constructor(title = '', cells = new Uint8Array(LEVEL_CELLS)) {
    this.title = title;
    this.cells = Uint8Array.from(cells);
  }

  get bricks() { return this.cells.reduce((count, cell) => count + (cell !== 0 ? 1 : 0), 0); }
  copy() { return new Level(this.title, this.cells); }
}

export class LevelSet {
  constructor(name = '', author = '', levels = [new Level()]) {
    this.name = name;
    this.author = author;
    this.levels = levels;
  }

  copy() { return new LevelSet(this.name, this.author, this.levels.map((level) => level.copy())); }

  // The set of level `index` alone: what a play-test of it plays.
  only(index) { return new LevelSet(this.name, this.author, [this.levels[index].copy()]); }

  equals(other) {
    return this.name === other.name && this.author === other.author && this.levels.length === other.levels.length &&
      this.levels.every((level, i) => level.title === other.levels[i].title &&
        level.cells.every((cell, at) => cell === other.levels[i].cells[at]));
  }

  // The set as plain data, and back, for the browser's storage (where
  // anything may have been written: what is no cell's value is emptied).
  toJSON() {
    return { name: this.name, author: this.author,
      levels: this.levels.map((level) => ({ title: level.title, cells: [...level.cells] })) };
  }

  static fromJSON(data) {
    const cell = (value) => (Number.isInteger(value) && value >= 0 && value <= 255 ? value : 0);
    const levels = (Array.isArray(data.levels) ? data.levels : []).slice(0, MOST_LEVELS).map((level) =>
      new Level(String(level.title ?? ''), Array.from({ length: LEVEL_CELLS }, (_, i) => cell(level.cells?.[i]))));
    return new LevelSet(String(data.name ?? ''), String(data.author ?? ''), levels.length ? levels : [new Level()]);
  }
}

// The file name a set is saved under: its name, kept to letters, digits
// and dashes.
export function levelFileName(set) {
  const stem = set.name.normalize('NFKD').replace(/[^\w\s-]/g, '').trim().replace(/[\s_]+/g, '-').toLowerCase();
  return `${stem.slice(0, 40) || 'levels'}.pvl`;
}

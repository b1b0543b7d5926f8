// Level files read and written by the programs' own C++ (the level file
// library, in the web program's wasm), so the page refuses a file with the
// same words as the window and the runner, and writes one as
// `plinkvort-headless --dump-levels` does. They run in a module of the
// program of their own, started without running the game
// (programs/web/level_file_service.cpp), whichever run the page has.
import { startProgram } from './program.js';
import { LEVEL_CELLS, Level, LevelSet } from './level_set.js';

// A refusal of read() in the words the page gives after "cannot play
// 'FILE': ", as the web program gives them of a file it is handed.
export const refusalWords = ({ line, what }) => (line > 0 ? `line ${line}: ${what}` : what);

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// The set as the service takes it: each text as a 32-bit little-endian
// length and its UTF-8 bytes; the name, the author, the number of levels,
// then each level's title and its 180 cells.
export function packSet(set) {
  const texts = [set.name, set.author, ...set.levels.map((level) => level.title)].map((text) => encoder.encode(text));
  const size = texts.reduce((sum, text) => sum + 4 + text.length, 4) + set.levels.length * LEVEL_CELLS;
  const bytes = new Uint8Array(size);
  const view = new DataView(bytes.buffer);
  let at = 0;
  const word = (value) => {
    view.setUint32(at, value, true);
    at += 4;
  };
  const text = (utf8) => {
    word(utf8.length);
    bytes.set(utf8, at);
    at += utf8.length;
  };
  text(texts[0]);
  text(texts[1]);
  word(set.levels.length);
  set.levels.forEach((level, i) => {
    text(texts[2 + i]);
    bytes.set(level.cells, at);
    at += LEVEL_CELLS;
  });
  return bytes;
}

export function unpackSet(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let at = 0;
  const word = () => {
    const value = view.getUint32(at, true);
    at += 4;
    return value;
  };
  const text = () => {
    const length = word();
    at += length;
    return decoder.decode(bytes.subarray(at - length, at));
  };
  const name = text(), author = text();
  const levels = Array.from({ length: word() }, () => {
    const title = text();
    at += LEVEL_CELLS;
    return new Level(title, bytes.subarray(at - LEVEL_CELLS, at));
  });
  return new LevelSet(name, author, levels);
}

export class LevelFiles {
  constructor() {
    this.wasm = null;
    this.out = null;
  }

  // The program's module, started once, the first time it is needed.
  module() {
    this.wasm ??= startProgram({
      noInitialRun: true, page: this, print: (text) => console.log(text), printErr: (text) => console.warn(text),
    });
    return this.wasm;
  }

  // The service's answer, handed over through devices/web/web_bridge.js.
  levelFileOut(bytes) { this.out = bytes.slice(); }

  async call(name, bytes) {
    const wasm = await this.module();
    const at = wasm._malloc(Math.max(bytes.length, 1));
    wasm.HEAPU8.set(bytes, at);
    this.out = null;
    try {
      return { status: wasm[name](at, bytes.length), out: this.out };
    } finally {
      wasm._free(at);
    }
  }

  // A level file's bytes read: { set }, or, refused, { line, what } (line 0
  // for the file as a whole) in the words the programs print after
  // "FILE:LINE: ".
  async read(bytes) {
    const { status, out } = await this.call('_web_level_file_read', bytes);
    if (status < 0) return { set: unpackSet(out) };
    return { line: status, what: decoder.decode(out) };
  }

  // The file of `set`: { bytes }, or { what } keeps it from being one (a
  // level with no brick, an empty name), in the parser's words.
  async write(set) {
    const { status, out } = await this.call('_web_level_file_write', packSet(set));
    return status < 0 ? { bytes: out } : { what: decoder.decode(out) };
  }
}

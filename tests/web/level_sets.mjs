// Level sets for the browser tests: files written as a person writes them,
// the runner's own reading of them (its "Get Ready!" of a set's first level,
// its refusals), and bad files of each kind the programs refuse.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateRawSync } from 'node:zlib';
import { getReady } from './screens.mjs';

const headless = () => {
  if (!process.env.PLINKVORT_HEADLESS) throw new Error('PLINKVORT_HEADLESS must name the headless runner');
  return process.env.PLINKVORT_HEADLESS;
};

export const COLUMNS = 15, ROWS = 12, CELLS = 180;
// Every colour a brick may have.
export const BRICK_COLOURS = Array.from({ length: 255 }, (_, i) => i + 1).filter((c) => c !== 3 && c !== 198);

// A level's cells: `fill(row, column)` for each, 0 for none.
export const cellsOf = (fill) => Array.from({ length: CELLS }, (_, i) => fill(Math.floor(i / COLUMNS), i % COLUMNS));

// A level file as a person writes it, comments and all: { name, author,
// levels: [{ title, cells }] }.
export function levelFileText({ name = 'Test set', author = 'The tests', levels }) {
  const lines = ['# written by the browser tests', `name: ${name}`, `author: ${author}`];
  for (const { title = '', cells } of levels) {
    lines.push('', title ? `level ${title}` : 'level');
    for (let row = 0; row < ROWS; ++row) lines.push(cells.slice(row * COLUMNS, (row + 1) * COLUMNS).join(' '));
  }
  return lines.join('\n') + '\n';
}

export function writeLevelFile(work, fileName, set) {
  const file = join(work, fileName);
  writeFileSync(file, typeof set === 'string' || Buffer.isBuffer(set) ? set : levelFileText(set));
  return file;
}

// The runner's "Get Ready!" of the first level of the set in `file`.
export const setGetReady = (file) => getReady(['--levels', file]);

// The built-in fifteen as a level file, as the runner writes them.
export function dumpedLevels(work) {
  const run = spawnSync(headless(), ['--dump-levels'], { encoding: 'buffer' });
  assert.equal(run.status, 0, String(run.stderr));
  return writeLevelFile(work, 'built-in.pvl', run.stdout);
}

// What the runner says of a level file it refuses (status 2):
// "plinkvort-headless: FILE:LINE: what", as { line, what }, or, for a file
// it cannot read, { problem }.
export function runnerRefusal(file) {
  const run = spawnSync(headless(), ['--levels', file, '/dev/null'], { encoding: 'utf8' });
  assert.equal(run.status, 2, `the runner refuses ${file}: ${run.stderr}`);
  const parsed = /^plinkvort-headless: .*?:(\d+): (.*)\n$/.exec(run.stderr);
  if (parsed) return { line: +parsed[1], what: parsed[2] };
  const unread = /^plinkvort-headless: .*?: (.*)\n$/.exec(run.stderr);
  assert.ok(unread, run.stderr);
  return { problem: unread[1] };
}

// The words the page gives after "Cannot play 'FILE': " for the runner's
// refusal.
export const pageReason = ({ line, what, problem }) => problem ?? (line ? `line ${line}: ${what}` : what);

// The link that opens the page at `url` with the level file `bytes`: raw
// DEFLATE, then base64url.
export const levelsLink = (url, bytes) =>
  `${url.split('#')[0]}#levels=${deflateRawSync(bytes).toString('base64url')}`;

const row = (value) => Array(COLUMNS).fill(value).join(' ');
const level = (...rows) => ['level', ...rows, ...Array(ROWS - rows.length).fill(row(0))].join('\n');
const head = 'name: Bad\nauthor: The tests\n';
const good = level(row(1));

// Bad level files, [file name, text]: one of each rule the parser holds a
// file to.
export const BAD_LEVEL_FILES = [
  ['empty.pvl', ''],
  ['author-first.pvl', `author: The tests\nname: Bad\n${good}\n`],
  ['no-author.pvl', `name: Bad\n${good}\n`],
  ['no-level.pvl', head],
  ['short-row.pvl', `${head}level\n${row(1)}\n1 1 1\n`],
  ['wall-colour.pvl', `${head}${level(row(3))}\n`],
  ['background-colour.pvl', `${head}${level(row(1), row(198))}\n`],
  ['colour-256.pvl', `${head}${level(row(256))}\n`],
  ['not-a-number.pvl', `${head}${level('1 2 x 4 5 6 7 8 9 10 11 12 13 14 15')}\n`],
  ['no-brick.pvl', `${head}${good}\n${level()}\n`],
  ['eleven-rows.pvl', `${head}${good.split('\n').slice(0, 12).join('\n')}\n`],
  ['thirteen-rows.pvl', `${head}${good}\n${row(1)}\n`],
  ['long-name.pvl', `name: ${'x'.repeat(65)}\nauthor: The tests\n${good}\n`],
  ['not-utf8.pvl', Buffer.concat([Buffer.from('name: Bad '), Buffer.from([0xff]),
    Buffer.from(`\nauthor: The tests\n${good}\n`)])],
  ['notes.txt.pvl', 'Some notes, not a level set at all.\n'],
];

export const readText = (file) => readFileSync(file, 'utf8');

// Recordings for the browser tests: made and replayed by the headless runner,
// saved from the page and handed to it (the file picker, a drop, a link), and
// the bad files of each kind the programs refuse.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { crc32 } from 'node:zlib';
import { readIndexedPng } from './indexed_png.mjs';

const headless = () => {
  if (!process.env.PLINKVORT_HEADLESS) throw new Error('PLINKVORT_HEADLESS must name the headless runner');
  return process.env.PLINKVORT_HEADLESS;
};

// A folder for one test's files, removed after it.
export function workFolder(t) {
  const work = mkdtempSync(join(tmpdir(), 'plinkvort-replays-'));
  t.after(() => rmSync(work, { recursive: true, force: true }));
  return work;
}

// The headless runner's recording of a script's run (the script's lines),
// its shots left in `work`.
export function recordScript(work, name, lines) {
  const script = join(work, `${name}.script`), file = join(work, `${name}.pvr`);
  writeFileSync(script, lines.join('\n') + '\n');
  const run = spawnSync(headless(), ['--record', file, script], { encoding: 'utf8', cwd: work });
  if (run.status !== 0) throw new Error(`the headless run of ${name} failed: ${run.stderr}`);
  return file;
}

// The headless runner's replay of `file`: its status, its words on stderr,
// its end's state line and its last picture (null when it refused the file).
export function replayHeadless(file) {
  const shot = `${file}.end.png`;
  const run = spawnSync(headless(), ['--replay', file, '--end-shot', shot], { encoding: 'utf8' });
  const picture = existsSync(shot) ? readIndexedPng(shot) : null;
  const lines = run.stdout.trim().split('\n').filter(Boolean);
  return { status: run.status, stderr: run.stderr, state: lines.length ? JSON.parse(lines.at(-1)) : null, picture };
}

// Every pixel of a shot, for differences().
export const wholePicture = (shot) => ({ ...shot, pixels: [...shot.indices.keys()] });

// The link that opens the page at `url` watching `bytes`.
export const replayLink = (url, bytes) => `${url.split('#')[0]}#replay=${Buffer.from(bytes).toString('base64url')}`;

// A recording cut off after `ticks` clock ticks, a tick every `polls`
// polls, as a crash leaves one: the header of `good` (a recording of this
// program's), then a whole block of ticks with no end after it.
export function cutOffRecording(good, ticks, polls) {
  const header = good.subarray(0, 10 + good[9] + 4);
  const block = Buffer.concat([Buffer.from([ticks]), Buffer.alloc(ticks, polls)]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32LE(crc32(block));
  return Buffer.concat([header, block, crc]);
}

// Bad files made from a good recording: [name, bytes], for each way a file
// can be refused.
export function badRecordings(good) {
  // The header block follows the magic and the format byte: its length (one
  // byte here), then the game's behaviour version first.
  const headerLength = good[9];
  const otherBehaviour = Buffer.from(good);
  otherBehaviour[10] += 1;
  otherBehaviour.writeUInt32LE(crc32(otherBehaviour.subarray(9, 10 + headerLength)), 10 + headerLength);
  const damaged = Buffer.from(good);
  damaged[good.length - 6] ^= 0x40;
  const otherFormat = Buffer.from(good);
  otherFormat[8] = 2;
  return [
    ['notes.txt', Buffer.from('not a recording at all\n')],
    ['empty.pvr', Buffer.alloc(0)],
    ['truncated.pvr', good.subarray(0, good.length - 3)],
    ['damaged.pvr', damaged],
    ['format2.pvr', otherFormat],
    ['other-version.pvr', otherBehaviour],
  ];
}

// The reason the headless runner gives for refusing `file` (status 2).
export function headlessReason(file) {
  const run = spawnSync(headless(), ['--replay', file], { encoding: 'utf8' });
  const line = /^plinkvort-headless: cannot replay '[^']*': (.*)\n$/.exec(run.stderr);
  if (run.status !== 2 || !line) throw new Error(`the runner did not refuse ${file}: ${run.status} ${run.stderr}`);
  return line[1];
}

export const readBytes = (file) => readFileSync(file);

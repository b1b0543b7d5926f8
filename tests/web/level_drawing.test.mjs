// tools/level-drawing.mjs and tools/example-levels.mjs, which write the
// game's palette, brick colours and example set out for the page at build
// time: what they read is the game's own, and a source not as expected stops
// the build with a message that names its file and line, writing nothing.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { exampleLevelsScript } from '../../tools/example-levels.mjs';
import { PALETTE_SOURCE, constantsOf, levelDrawing, paletteOf } from '../../tools/level-drawing.mjs';

const repo = fileURLToPath(new URL('../..', import.meta.url));
const palette = readFileSync(join(repo, PALETTE_SOURCE), 'utf8');

test('the game\'s own palette, bevel greys and fixed colours', () => {
  const { palette: colours, edges, colours: fixed } = levelDrawing(repo);
  assert.equal(colours.length, 256);
  assert.deepEqual([colours[0], colours[1], colours[15], colours[24], colours[198]],
    [[0, 0, 0], [0, 0, 170], [255, 255, 255], [113, 113, 113], [0, 32, 65]]);
  assert.deepEqual(edges, { top: 25, left: 24, right: 27, bottom: 28 });
  assert.deepEqual(fixed, { background: 198, wall: 3 });
});

test('a source not as expected is refused with its file and line', () => {
  const lines = palette.split('\n');
  const entry = lines.findIndex((line) => line.includes('// 5'));
  const cases = [
    { what: 'no table', text: '// nothing\n', error: /P: no VGA_PALETTE table/ },
    { what: 'an entry out of order', text: palette.replace('// 5\n', '// 6\n'),
      error: new RegExp(`P:${entry + 1}: not palette entry 5`) },
    { what: 'a value past 255', text: palette.replace('{0, 0, 170},  // 1', '{0, 0, 270},  // 1'),
      error: /P:\d+: not palette entry 1/ },
    { what: 'an entry short', text: lines.filter((line) => !line.includes('// 255')).join('\n'),
      error: /P: the palette has 255 entries, not 256/ },
  ];
  for (const { what, text, error } of cases) assert.throws(() => paletteOf(text, 'P'), error, what);
  const names = { wall: 'WALL_COLOUR' };
  assert.throws(() => constantsOf('constexpr int16 WALL = 3;\n', names, 'S'), /S: 0 definitions of WALL_COLOUR/);
  assert.throws(() => constantsOf('constexpr int16 WALL_COLOUR = 300;\n', names, 'S'), /S:1: WALL_COLOUR is 300/);
  assert.deepEqual(constantsOf('x\nconstexpr int16 WALL_COLOUR = 3;  // walls\n', names, 'S'), { wall: 3 });
});

test('run as the build runs them: a bad source ends it with status 1 and writes nothing; the example set as it is',
  () => {
    const work = mkdtempSync(join(tmpdir(), 'plinkvort-level-drawing-'));
    try {
      const tool = join(repo, 'tools/level-drawing.mjs');
      mkdirSync(dirname(join(work, PALETTE_SOURCE)), { recursive: true });
      writeFileSync(join(work, PALETTE_SOURCE), '// nothing here\n');
      const out = join(work, 'level_drawing.js');
      const run = spawnSync(process.execPath, [tool, work, out], { encoding: 'utf8' });
      assert.equal(run.status, 1);
      assert.match(run.stderr, /vga_palette\.cpp: no VGA_PALETTE table/);
      assert.equal(existsSync(out), false);
      assert.equal(spawnSync(process.execPath, [tool], { encoding: 'utf8' }).status, 2);

      const text = 'name: \u201cQuoted\u201d\nauthor: Me\n# a "comment" \\ and a backslash\n';
      const module = join(work, 'example.mjs');
      writeFileSync(module, exampleLevelsScript(text, 'example.pvl'));
      const example = spawnSync(process.execPath, ['--input-type=module', '-e',
        `import(${JSON.stringify(module)}).then((m) => process.stdout.write(JSON.stringify(m)))`],
      { encoding: 'utf8' });
      assert.deepEqual(JSON.parse(example.stdout), { EXAMPLE_LEVELS: text, EXAMPLE_LEVELS_NAME: 'example.pvl' });
    } finally {
      rmSync(work, { recursive: true, force: true });
    }
  });

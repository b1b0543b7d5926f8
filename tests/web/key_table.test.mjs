// tools/key-table.mjs, which writes the README's key table out for the help
// panel at build time: a table not as expected stops the build with a
// message that names the line, and nothing is written.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { keyTableRows } from '../../tools/key-table.mjs';

const HEADER = '| key | game controller | touch button | what it does |\n|---|---|---|---|\n';

test('a table not as expected is refused with the line it is on', () => {
  const cases = [
    { what: 'no table', text: '# Title\n\nsome text\n', error: /T\.md: no key table/ },
    { what: 'no rows', text: `intro\n${HEADER}\nafter\n`, error: /T\.md:2: the key table has no rows/ },
    { what: 'a cell short', text: `${HEADER}| P | Start | pause |\n`, error: /T\.md:3: .* has 3 cells, not 4/ },
    { what: 'markup in a cell', text: `${HEADER}| P | Start | Pause | **pause** |\n`, error: /T\.md:3: .*plain text/ },
    { what: 'no key', text: `${HEADER}|  | Start | Pause | pause |\n`, error: /T\.md:3: .*needs its key/ },
  ];
  for (const { what, text, error } of cases) assert.throws(() => keyTableRows(text, 'T.md'), error, what);
});

test('the rows as they are, empty cells kept', () => {
  const rows = keyTableRows(`${HEADER}| P | Start | Pause | pause |\n| F11 | | | full screen |\n\nafter\n`);
  assert.deepEqual(rows, [
    { key: 'P', controller: 'Start', touch: 'Pause', does: 'pause' },
    { key: 'F11', controller: '', touch: '', does: 'full screen' },
  ]);
});

test('run as the build runs it: a bad README ends it with status 1 and writes nothing', () => {
  const tool = fileURLToPath(new URL('../../tools/key-table.mjs', import.meta.url));
  const work = mkdtempSync(join(tmpdir(), 'plinkvort-key-table-'));
  try {
    writeFileSync(join(work, 'README.md'), '# nothing here\n');
    const out = join(work, 'key_table.js');
    const run = spawnSync(process.execPath, [tool, join(work, 'README.md'), out], { encoding: 'utf8' });
    assert.equal(run.status, 1);
    assert.match(run.stderr, /README\.md: no key table/);
    assert.equal(existsSync(out), false);
    const usage = spawnSync(process.execPath, [tool], { encoding: 'utf8' });
    assert.equal(usage.status, 2);
    assert.match(usage.stderr, /^usage: /);
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});

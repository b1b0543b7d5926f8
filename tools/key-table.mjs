// The page's help panel takes its keys from the README's key table, so the
// two cannot disagree: the web build runs this to write the table out as a
// script of the page.
//   node tools/key-table.mjs README.md OUT.js
import { readFileSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const KEY_TABLE_HEADER = ['key', 'game controller', 'touch button', 'what it does'];

const cellsOf = (line) => line.trim().slice(1, -1).split('|').map((cell) => cell.trim());

// The rows of the key table in `markdown` as { key, controller, touch, does };
// throws an Error that names the line when the table is missing or not as
// expected. The cells are plain text: the panel shows them as they are.
export function keyTableRows(markdown, name = 'README.md') {
  const lines = markdown.split('\n');
  const start = lines.findIndex((line) => line.startsWith('|') &&
    cellsOf(line).join('|') === KEY_TABLE_HEADER.join('|'));
  if (start < 0) throw new Error(`${name}: no key table (a table headed | ${KEY_TABLE_HEADER.join(' | ')} |)`);
  const rows = [];
  for (let at = start + 2; at < lines.length && lines[at].startsWith('|'); ++at) {
    const cells = cellsOf(lines[at]);
    const where = `${name}:${at + 1}`;
    if (cells.length !== KEY_TABLE_HEADER.length)
      throw new Error(`${where}: a row of the key table has ${cells.length} cells, not ${KEY_TABLE_HEADER.length}`);
    const markup = cells.find((cell) => /[*`[\]<>\\]/.test(cell));
    if (markup !== undefined) throw new Error(`${where}: the key table's cells are plain text, not "${markup}"`);
    if (!cells[0] || !cells[3]) throw new Error(`${where}: a row of the key table needs its key and what it does`);
    const [key, controller, touch, does] = cells;
    rows.push({ key, controller, touch, does });
  }
  if (!rows.length) throw new Error(`${name}:${start + 1}: the key table has no rows`);
  return rows;
}

export function keyTableScript(rows) {
  return '// The keys, the game controller and the touch buttons: the README\'s key\n' +
    '// table, written out by tools/key-table.mjs when the page is built; the\n' +
    '// page\'s modules import it as @generated/key_table.\n' +
    `export const KEY_TABLE = ${JSON.stringify(rows, null, 2)};\n`;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [readme, out] = process.argv.slice(2);
  if (!readme || !out || process.argv.length !== 4) {
    console.error('usage: node tools/key-table.mjs README.md OUT.js');
    process.exit(2);
  }
  try {
    writeFileSync(out, keyTableScript(keyTableRows(readFileSync(readme, 'utf8'), readme)));
  } catch (error) {
    console.error(`tools/key-table.mjs: ${error.message}`);
    process.exit(1);
  }
}

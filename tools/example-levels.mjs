// The page offers the example level set the game installs: the web build
// runs this to write that file out as a module of the page
// (@generated/example_levels), so the page has it offline and opened from a
// file as well.
//   node tools/example-levels.mjs LEVEL_FILE OUT.js
import { readFileSync, writeFileSync } from 'node:fs';
import { basename, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export function exampleLevelsScript(text, fileName) {
  return '// The example level set, written out by tools/example-levels.mjs when\n' +
    '// the page is built; the page\'s modules import it as\n' +
    '// @generated/example_levels.\n' +
    `export const EXAMPLE_LEVELS = ${JSON.stringify(text)};\n` +
    `export const EXAMPLE_LEVELS_NAME = ${JSON.stringify(fileName)};\n`;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [levels, out] = process.argv.slice(2);
  if (!levels || !out || process.argv.length !== 4) {
    console.error('usage: node tools/example-levels.mjs LEVEL_FILE OUT.js');
    process.exit(2);
  }
  try {
    writeFileSync(out, exampleLevelsScript(readFileSync(levels, 'utf8'), basename(levels)));
  } catch (error) {
    console.error(`tools/example-levels.mjs: ${error.message}`);
    process.exit(1);
  }
}

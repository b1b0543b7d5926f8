// Makes a page's plinkvort.js: the program as emscripten links it, then the
// page's script modules bundled by esbuild from their entry into one classic
// script (an IIFE: the page opened from a file can load no module script),
// whose imports must all resolve and name what their modules export.
// `--generated NAME=FILE` lets `import ... from '@generated/NAME'` take a
// module the build writes (the key table).
//   node tools/page-bundler/bundle.mjs --program PROGRAM.js [--generated NAME=FILE]... ENTRY.js OUT.js
// esbuild comes from this folder's locked packages (tools/web-packages.sh bundler).
import { readFileSync, writeFileSync } from 'node:fs';
import { build } from 'esbuild';

const USAGE = 'usage: node tools/page-bundler/bundle.mjs --program PROGRAM.js [--generated NAME=FILE]... ' +
  'ENTRY.js OUT.js';
const args = process.argv.slice(2);
let program = null;
const alias = {};
const files = [];
for (let at = 0; at < args.length; ++at) {
  if (args[at] === '--program') program = args[++at];
  else if (args[at] === '--generated') {
    const [name, file] = (args[++at] || '').split('=');
    if (!name || !file) {
      console.error(`bundle: --generated takes NAME=FILE\n${USAGE}`);
      process.exit(2);
    }
    alias[`@generated/${name}`] = file;
  } else files.push(args[at]);
}
if (!program || files.length !== 2) {
  console.error(USAGE);
  process.exit(2);
}
const [entry, out] = files;

const result = await build({
  entryPoints: [entry], bundle: true, format: 'iife', target: 'es2020', write: false, alias,
  charset: 'utf8', legalComments: 'none', logLevel: 'silent',
}).catch((error) => {
  for (const message of error.errors || []) {
    const where = message.location ? `${message.location.file}:${message.location.line}: ` : '';
    console.error(`bundle: ${where}${message.text}`);
  }
  if (!error.errors) console.error(`bundle: ${error.message}`);
  process.exit(1);
});
for (const message of result.warnings) {
  const where = message.location ? `${message.location.file}:${message.location.line}: ` : '';
  console.error(`bundle: ${where}${message.text}`);
}
if (result.warnings.length) process.exit(1);
writeFileSync(out, readFileSync(program, 'utf8') + '\n' + result.outputFiles[0].text);

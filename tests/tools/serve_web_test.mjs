// The page's static server (tools/serve-web.mjs) under requests a browser
// would never send: each case is one raw HTTP request and the status and type
// it must get back, all against one server, which must live through them.
// Then the ports it cannot listen on, and the folders the page is served from.
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { connect, createServer as createNetServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

const repo = resolve(fileURLToPath(new URL('.', import.meta.url)), '../..');
const serverScript = join(repo, 'tools/serve-web.mjs');

// A build folder as tools/build-web.sh leaves it: the page beside CMake's own
// files, and a sibling folder whose name starts with the page folder's.
const work = mkdtempSync(join(tmpdir(), 'serve-web-'));
const page = join(work, 'page');
mkdirSync(page);
mkdirSync(join(work, 'cmake'));
mkdirSync(join(work, 'page-secret'));
mkdirSync(join(page, 'sub'));
writeFileSync(join(page, 'index.html'), '<!doctype html>\n');
writeFileSync(join(page, 'plinkvort.js'), '"use strict";\n');
writeFileSync(join(page, 'plinkvort.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
writeFileSync(join(page, 'plinkvort.webmanifest'), '{}\n');
writeFileSync(join(work, 'cmake', 'CMakeCache.txt'), 'secret\n');
writeFileSync(join(work, 'page-secret', 'secret.txt'), 'secret\n');
symlinkSync(join(work, 'page-secret', 'secret.txt'), join(page, 'linked.txt'));

function startServer(...args) {
  const child = spawn(process.execPath, [serverScript, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const ended = new Promise((ok) => child.once('exit', (code) => ok({ code, stderr })));
  const url = new Promise((ok) => createInterface({ input: child.stdout }).once('line', ok));
  return { child, ended, url };
}

// Sends `head` as it is and reads the whole answer: its status and type.
function request(port, head) {
  return new Promise((ok, fail) => {
    const socket = connect(port, '127.0.0.1', () => socket.write(head));
    let text = '';
    socket.setEncoding('latin1');
    socket.on('data', (chunk) => { text += chunk; });
    socket.on('error', fail);
    socket.on('close', () => {
      const status = Number(/^HTTP\/1\.1 (\d{3})/.exec(text)?.[1]);
      const type = /\r\ncontent-type: ([^\r]*)/i.exec(text)?.[1];
      ok({ status, type, text });
    });
  });
}
const get = (path, method = 'GET') => `${method} ${path} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`;

let server, port;
before(async () => {
  server = startServer(page, '--prefix', '/games/plinkvort/');
  port = Number(new URL(await server.url).port);
});
after(() => {
  server?.child.kill();
  rmSync(work, { recursive: true, force: true });
});

// what | raw request | status | Content-Type (when it matters)
const CASES = [
  ['the page', get('/games/plinkvort/'), 200, 'text/html; charset=utf-8'],
  ['its script', get('/games/plinkvort/plinkvort.js'), 200, 'text/javascript; charset=utf-8'],
  ['its program', get('/games/plinkvort/plinkvort.wasm'), 200, 'application/wasm'],
  ['its manifest', get('/games/plinkvort/plinkvort.webmanifest'), 200, 'application/manifest+json'],
  ['HEAD of the page', get('/games/plinkvort/index.html', 'HEAD'), 200, 'text/html; charset=utf-8'],
  ['a lone percent sign', get('/%'), 400],
  ['a lone percent sign under the prefix', get('/games/plinkvort/%'), 400],
  ['an overlong encoding of a dot', get('/games/plinkvort/%c0%ae%c0%ae/%c0%ae%c0%ae/etc/passwd'), 400],
  ['an encoded NUL', get('/games/plinkvort/index.html%00.png'), 400],
  ['a sibling folder by an encoded separator', get('/games/plinkvort/..%2fpage-secret/secret.txt'), 404],
  ['the build\'s own files beside the page', get('/games/plinkvort/..%2fcmake/CMakeCache.txt'), 404],
  ['the build\'s files where they used to be', get('/games/plinkvort/cmake/CMakeCache.txt'), 404],
  ['a link out of the folder', get('/games/plinkvort/linked.txt'), 404],
  ['a folder without its index', get('/games/plinkvort/sub/'), 404],
  ['a folder without a slash', get('/games/plinkvort/sub'), 404],
  ['outside the prefix', get('/index.html'), 404],
  ['a missing file', get('/games/plinkvort/missing.js'), 404],
  ['POST', get('/games/plinkvort/', 'POST'), 405],
  ['PUT', get('/games/plinkvort/index.html', 'PUT'), 405],
  ['DELETE', get('/games/plinkvort/index.html', 'DELETE'), 405],
  ['a request line that is not HTTP', 'NOT A REQUEST\r\n\r\n', 400],
];

test('each request gets its answer, and the server lives through them all', async () => {
  const wrong = [];
  for (const [what, head, status, type] of CASES) {
    const got = await request(port, head);
    if (got.status !== status || (type && got.type !== type))
      wrong.push(`${what}: ${got.status} ${got.type ?? ''}, not ${status} ${type ?? ''}`);
  }
  assert.deepEqual(wrong, []);
  const last = await request(port, get('/games/plinkvort/'));
  assert.equal(last.status, 200, 'the server answers after every case');
  assert.equal(server.child.exitCode, null, 'the server is still running');
});

// Ends with the server's status, or kills it when it goes on serving.
async function endOf(server) {
  const timer = setTimeout(() => server.child.kill(), 10000);
  const end = await server.ended;
  clearTimeout(timer);
  return end;
}

test('a busy port is said in one line, status 1', async () => {
  const holder = createNetServer();
  await new Promise((ok) => holder.listen(0, '127.0.0.1', ok));
  const busy = holder.address().port;
  const { code, stderr } = await endOf(startServer(page, '--port', String(busy)));
  holder.close();
  assert.equal(code, 1);
  assert.equal(stderr, `serve-web: cannot listen on 127.0.0.1 port ${busy}: it is in use\n`);
});

test('a port that is not one is refused with the usage, status 2', async () => {
  for (const bad of ['http', '-1', '65536', '80x']) {
    const { code, stderr } = await endOf(startServer(page, '--port', bad));
    assert.equal(code, 2, bad);
    assert.match(stderr, /^serve-web: the port is a number from 0 to 65535, not ".*"\nusage: /, bad);
  }
});

// The folders the page is built into and served from (the player's, and the
// browser tests' with the test hooks) hold the page alone: CMake's own files
// go to a folder beside them.
test('the page is served from a folder without the build\'s own files', () => {
  const build = readFileSync(join(repo, 'tools/build-web.sh'), 'utf8');
  const play = readFileSync(join(repo, 'play-web.sh'), 'utf8');
  const support = readFileSync(join(repo, 'tests/web/support.mjs'), 'utf8');
  assert.match(build, /^out=\$PWD\/build-web\/page$/m);
  assert.match(build, /^test_out=\$PWD\/build-web\/test-page$/m);
  assert.match(build, /-B build-web\/cmake /);
  assert.match(play, /serve-web\.mjs build-web\/page /);
  assert.match(support, /join\(repo, 'build-web', 'test-page'\)/);
  assert.match(support, /join\(repo, 'build-web', 'page'\)/);
});

// A static file server for the built page, on 127.0.0.1 only.
//   node tools/serve-web.mjs DIR [--port N] [--prefix /sub/path/]
// Prints the page's address on its first line; port 0 (the default) takes a
// free port.
//
// It serves the regular files inside DIR and nothing else: a request whose
// path cannot be decoded, holds a NUL or climbs out of DIR (by "..", by an
// encoded separator, or by a link) gets 400 or 404; methods other than GET and
// HEAD get 405. A port it cannot listen on is said in one line, status 1.
import { createServer } from 'node:http';
import { readFile, realpath, stat } from 'node:fs/promises';
import { realpathSync } from 'node:fs';
import { extname, resolve, sep } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml', '.css': 'text/css; charset=utf-8', '.png': 'image/png',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json',
};

const USAGE = 'usage: node tools/serve-web.mjs DIR [--port N] [--prefix /sub/path/]';
const refuse = (problem) => {
  console.error(`serve-web: ${problem}\n${USAGE}`);
  process.exit(2);
};

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  if (at < 0) return fallback;
  const value = args[at + 1];
  if (value === undefined) refuse(`${name} needs a value`);
  args.splice(at, 2);
  return value;
};
const portText = option('--port', '0');
let prefix = option('--prefix', '/');
if (!prefix.startsWith('/')) prefix = '/' + prefix;
if (!prefix.endsWith('/')) prefix += '/';
if (args.length !== 1) refuse('one folder to serve, please');
const port = /^[0-9]{1,5}$/.test(portText) ? Number(portText) : -1;
if (port < 0 || port > 65535) refuse(`the port is a number from 0 to 65535, not ${JSON.stringify(portText)}`);
let root;
try {
  root = realpathSync(resolve(args[0]));
} catch (error) {
  refuse(`cannot serve ${JSON.stringify(args[0])}: ${error.code === 'ENOENT' ? 'no such folder' : error.message}`);
}

const inside = (path) => path.startsWith(root.endsWith(sep) ? root : root + sep);

// The file a request names, or the status that answers it instead.
async function fileFor(url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    return { status: 400 };
  }
  if (path.includes('\0')) return { status: 400 };
  if (!path.startsWith(prefix)) return { status: 404 };
  let relative = path.slice(prefix.length);
  if (relative === '' || relative.endsWith('/')) relative += 'index.html';
  const named = resolve(root, relative);
  if (!inside(named)) return { status: 404 };
  try {
    // Through any link to where the file really is: that too must be inside.
    const file = await realpath(named);
    if (!inside(file) || !(await stat(file)).isFile()) return { status: 404 };
    return { status: 200, file };
  } catch {
    return { status: 404 };
  }
}

const REASONS = { 400: 'bad request\n', 404: 'not found\n', 405: 'method not allowed\n' };
const answer = (response, status, headers = {}) =>
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', ...headers }).end(REASONS[status]);

const server = createServer(async (request, response) => {
  try {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      answer(response, 405, { Allow: 'GET, HEAD' });
      return;
    }
    const found = await fileFor(request.url);
    if (found.status !== 200) {
      answer(response, found.status);
      return;
    }
    const body = await readFile(found.file);
    response.writeHead(200, {
      'Content-Type': TYPES[extname(found.file)] || 'application/octet-stream',
      'Content-Length': body.length,
      'Cache-Control': 'no-cache',
    });
    response.end(request.method === 'HEAD' ? undefined : body);
  } catch {
    if (!response.headersSent) answer(response, 404);
    else response.destroy();
  }
});
// A request line or header node cannot parse: 400, and the server goes on.
server.on('clientError', (_error, socket) => {
  if (socket.writable) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n');
  else socket.destroy();
});
server.on('error', (error) => {
  const why = { EADDRINUSE: 'it is in use', EACCES: 'permission denied' }[error.code] || error.message;
  console.error(`serve-web: cannot listen on 127.0.0.1 port ${port}: ${why}`);
  process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${server.address().port}${prefix}`);
});

// A page server the test steers, for what a real server does now and then:
// it serves the files of one folder under a sub-path, and the test can
// switch it to another folder, hold a file's answer back until released,
// cut a file off partway (sent short, or the connection dropped), or refuse
// it. Only for the browser tests: the page's own server is
// tools/serve-web.mjs.
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { basename, extname, join } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.svg': 'image/svg+xml',
  '.css': 'text/css; charset=utf-8', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};
const PREFIX = '/games/plinkvort/';

// `dir`: the folder served first. Answers { url, serve(dir), hold(name,
// which), held(), release(), cut(name, how), refuse(name, status), mend(),
// requests, stop() }: `which(count)` picks which requests for `name` (1 for
// the first) are held; `how` is 'short' (the file's first half, as a whole
// answer) or 'dropped' (its first half, then the connection closed); mend()
// serves every file whole again.
export async function startPageServer(dir) {
  let folder = dir;
  const holds = new Map();  // name -> which(count)
  const waiting = [];  // answers held back: () => void
  const cuts = new Map(), refusals = new Map();
  const counts = new Map();
  const requests = [];
  let heldListeners = [];

  const answer = (request, response, name) => {
    const refused = refusals.get(name);
    if (refused) {
      response.writeHead(refused, { 'Content-Type': 'text/plain' }).end('refused\n');
      return;
    }
    let body;
    try {
      body = readFileSync(join(folder, name));
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    const headers = {
      'Content-Type': TYPES[extname(name)] || 'application/octet-stream', 'Cache-Control': 'no-cache',
    };
    if (request.method === 'HEAD') {
      response.writeHead(200, { ...headers, 'Content-Length': body.length }).end();
      return;
    }
    const how = cuts.get(name);
    const half = body.subarray(0, body.length >> 1);
    if (how === 'short') {
      response.writeHead(200, { ...headers, 'Content-Length': half.length }).end(half);
    } else if (how === 'dropped') {
      response.writeHead(200, { ...headers, 'Content-Length': body.length });
      response.write(half, () => response.destroy());
    } else {
      response.writeHead(200, { ...headers, 'Content-Length': body.length }).end(body);
    }
  };

  const server = createServer((request, response) => {
    const path = new URL(request.url, 'http://localhost').pathname;
    if (!path.startsWith(PREFIX)) {
      response.writeHead(404).end();
      return;
    }
    const name = basename(path.slice(PREFIX.length) || 'index.html');
    const count = (counts.get(name) || 0) + 1;
    counts.set(name, count);
    requests.push(name);
    const which = holds.get(name);
    if (which && which(count)) {
      // Answered from the folder served when it is let go.
      waiting.push(() => answer(request, response, name));
      for (const listener of heldListeners.splice(0)) listener();
      return;
    }
    answer(request, response, name);
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return {
    url: `http://127.0.0.1:${server.address().port}${PREFIX}`,
    requests,
    serve: (dir) => { folder = dir; },
    hold: (name, which = () => true) => holds.set(name, which),
    // Resolves once an answer is held back.
    held: () => new Promise((done) => (waiting.length ? done() : heldListeners.push(done))),
    release: () => {
      holds.clear();
      for (const send of waiting.splice(0)) send();
    },
    cut: (name, how) => cuts.set(name, how),
    refuse: (name, status = 404) => refusals.set(name, status),
    mend: () => {
      cuts.clear();
      refusals.clear();
    },
    stop: () => {
      heldListeners = [];
      server.closeAllConnections();
      server.close();
    },
  };
}

// The page kept for playing offline. The build puts this build's files and
// their version before this script (web/page_version.cmake): PAGE_FILES, each
// file's name, relative to this script, with the SHA-256 digest of its
// contents, and PAGE_VERSION, a digest of them all. A new build is a new
// worker, which keeps its files in a cache of its own and then removes the
// caches of the builds before it. Its files are answered from the cache
// first, so the page starts without the network; a new build on the server
// is installed in the background and shown at the next load.
//
// The cache holds one build whole or nothing: a server that changes builds
// while the worker fetches (or a proxy that answers with an older copy)
// could hand it one build's index.html and another's plinkvort.js, and every
// later visit, offline too, would run that mixture. Each file is checked
// against its digest before anything is kept; one that differs, or does not
// come, fails the install, the worker never takes over, and the build in
// charge before it (or the network) stays; the browser tries again at a
// later visit, when the server has one build again.
/* global PAGE_FILES, PAGE_VERSION */
'use strict';

// The folder the worker serves, so that two copies of the page under one
// origin keep caches of their own.
const SCOPE = self.registration.scope;
const CACHE_PREFIX = `plinkvort ${SCOPE} `;
const CACHE_NAME = CACHE_PREFIX + PAGE_VERSION;
const fileUrl = (file) => new URL(file, self.location.href).href;
const PAGE_URLS = new Set(Object.keys(PAGE_FILES).map(fileUrl));
const INDEX_URL = fileUrl('index.html');

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// One of this build's files from the server, past the browser's HTTP cache,
// or an Error that says why it is not this build's.
async function fetchChecked(file, digest) {
  const response = await fetch(new Request(file, { cache: 'reload' }));
  if (!response.ok) throw new Error(`${file}: the server answered ${response.status}`);
  if (await sha256(await response.clone().arrayBuffer()) !== digest)
    throw new Error(`${file} is not this build's (the server changed builds meanwhile?)`);
  return response;
}

// Every file fetched and checked first, then all kept; a cache left part
// filled (the storage full, say) is removed.
async function keepBuild() {
  const responses = await Promise.all(Object.entries(PAGE_FILES).map(
    async ([file, digest]) => [fileUrl(file), await fetchChecked(file, digest)]));
  const cache = await caches.open(CACHE_NAME);
  try {
    await Promise.all(responses.map(([url, response]) => cache.put(url, response)));
  } catch (error) {
    await caches.delete(CACHE_NAME);
    throw error;
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(keepBuild().then(() => self.skipWaiting(), (error) => {
    console.warn('The page is not kept for playing offline this time:', String(error));
    throw error;
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith(CACHE_PREFIX) && name !== CACHE_NAME)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page's own URL for a request, or null for anything else: the folder
// itself is its index.html; a query string does not make another file.
function pageUrl(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  if (url.href === SCOPE) return INDEX_URL;
  return PAGE_URLS.has(url.href) ? url.href : null;
}

self.addEventListener('fetch', (event) => {
  const url = pageUrl(event.request);
  if (url === null) return;
  event.respondWith(caches.open(CACHE_NAME)
    .then((cache) => cache.match(url))
    .then((cached) => cached || fetch(event.request)));
});

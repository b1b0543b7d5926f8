// The page kept for playing offline. The build puts this build's files and
// their version before this script (web/page_version.cmake): PAGE_FILES,
// relative to this script, and PAGE_VERSION, a digest of their contents. A
// new build is a new worker, which keeps its files in a cache of its own and
// then removes the caches of the builds before it. Its files are answered
// from the cache first, so the page starts without the network; a new build
// on the server is installed in the background and shown at the next load.
/* global PAGE_FILES, PAGE_VERSION */
'use strict';

// The folder the worker serves, so that two copies of the page under one
// origin keep caches of their own.
const SCOPE = self.registration.scope;
const CACHE_PREFIX = `plinkvort ${SCOPE} `;
const CACHE_NAME = CACHE_PREFIX + PAGE_VERSION;
const PAGE_URLS = new Set(PAGE_FILES.map((file) => new URL(file, self.location.href).href));
const INDEX_URL = new URL('index.html', self.location.href).href;

self.addEventListener('install', (event) => {
  // Fetched past the browser's HTTP cache, so the cache holds this build's
  // files and no older copy.
  const requests = PAGE_FILES.map((file) => new Request(file, { cache: 'reload' }));
  event.waitUntil(caches.open(CACHE_NAME).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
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

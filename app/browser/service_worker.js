// The page's files kept for starting without a network: the page, the game (script, wasm, its
// packed files) and the walk meshes' library. The cache is named after this build's files
// (stamped in at build time), so a new build is a new worker: it fills its own cache, and once
// the old version's tabs are closed it takes over and removes the old cache.
'use strict';
const CACHE = 'buslane-@BUSLANE_WEB_FILES_HASH@';
const FILES = [
  './', 'index.html', 'manifest.webmanifest', 'buslane.svg', 'buslane-192.png', 'buslane-512.png',
  'buslane-maskable-512.png', 'buslane_browser.js', 'buslane_browser.wasm',
  'buslane_browser.data', 'recast-navigation.wasm.js', 'recast-navigation.wasm.wasm',
];

self.addEventListener('install', (event) => {
  // Fetched past the browser's HTTP cache: the files must be this build's, all of them.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('buslane-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The game's files come from the cache, one version together; anything else (none today) from
// the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});

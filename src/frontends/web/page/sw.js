// The page's service worker: every file of the page is kept in a cache as
// it was last fetched, so the page loads and runs without a network once
// it has loaded with one. With a network the server's copy always wins
// (asked with its ETag, so an unchanged file is not downloaded again).
const CACHE = 'halvoran';
const FILES = ['./', 'index.html', 'page.js', 'loader.js', 'folder.js', 'files.js', 'png.js', 'layout.js', 'touch.js',
               'camera.js', 'halvoran.js', 'halvoran.wasm', 'halvoran.data', 'manifest.webmanifest', 'icon-192.png',
               'icon-512.png'];

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CACHE).then(cache => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(fetch(request).then(response => {
    if (response.ok) {
      const copy = response.clone();
      event.waitUntil(caches.open(CACHE).then(cache => cache.put(request, copy)));
    }
    return response;
  }, () => caches.match(request, {ignoreSearch: true}).then(kept => kept || Response.error())));
});

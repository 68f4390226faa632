// The page's service worker (written into the build as sw.js with its version and files filled in):
// it keeps one build's files in a cache named by that build's version, so the game starts and plays
// without a network after the first visit. A new build has a new version, so the browser installs its
// worker beside the running one; that worker fetches and keeps the new files, takes over and drops the
// old cache, and the next start runs the new build.
const version = '@VERSION@';
const files = [@FILES@];
const cacheName = 'dotduel-' + version;

self.addEventListener('install', event => {
  event.waitUntil(caches.open(cacheName).then(cache => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
                      .then(names => Promise.all(names.filter(name => name.startsWith('dotduel-') && name != cacheName)
                                                     .map(name => caches.delete(name))))
                      .then(() => self.clients.claim()));
});

// The page itself comes from the network when there is one (its address carries the player's settings),
// else from the cache; the build's other files always from the cache. Anything else (the clock's time
// page) is left to the network.
self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method != 'GET') return;
  if (request.mode == 'navigate') {
    event.respondWith(fetch(request).catch(() => caches.match('dotduel.html', {cacheName})));
    return;
  }
  const name = new URL(request.url).pathname.split('/').pop();
  if (files.includes(name) && new URL(request.url).origin == location.origin)
    event.respondWith(caches.match(name, {cacheName}).then(kept => kept || fetch(request)));
});

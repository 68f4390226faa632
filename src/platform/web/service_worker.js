// The page's service worker (written into the build as sw.js with its version and files filled in):
// it keeps one build's files in a cache named by that build's version, so the game starts and plays
// without a network after the first visit. A new build has a new version, so the browser installs its
// worker beside the running one; that worker fetches and keeps the new files, takes over and drops the
// old cache, and the next start runs the new build.
const version = '@VERSION@';
const files = [@FILES@];
// What the page loads for the game once this worker serves it (shell.html holds the game back until
// then on a first visit).
const loadedByPage = [@LOADED@];
const cacheName = 'dotduel-' + version;

// A first install keeps nothing yet: the page's files are kept as they pass (fetching them here too
// would send them twice), and the build's other files follow once those are in, so as not to slow the
// page down. An update beside a running build fetches it all.
self.addEventListener('install', event => {
  const kept = self.registration.active ? caches.open(cacheName).then(cache => cache.addAll(files)) : Promise.resolve();
  event.waitUntil(kept.then(() => self.skipWaiting()));
});

let fillingIn = false;
async function keep(name, response) {
  const cache = await caches.open(cacheName);
  await cache.put(name, response);
  const missing = [];
  for (const file of files)
    if (!(await cache.match(file))) missing.push(file);
  if (fillingIn || missing.some(file => loadedByPage.includes(file))) return;
  fillingIn = true;
  await cache.addAll(missing).finally(() => (fillingIn = false));
}

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
                      .then(names => Promise.all(names.filter(name => name.startsWith('dotduel-') && name != cacheName)
                                                     .map(name => caches.delete(name))))
                      .then(() => self.clients.claim()));
});

// The page itself comes from the network when there is one (its address carries the player's settings),
// else from the cache; the build's other files from the cache, or once from the network and then kept.
// Anything else (the clock's time page) is left to the network.
self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method != 'GET') return;
  if (request.mode == 'navigate') {
    event.respondWith(fetch(request).catch(() => caches.match('dotduel.html', {cacheName})));
    return;
  }
  // Named as the file list names it: by its path under the worker's folder (loading/Coin.svg).
  const url = new URL(request.url);
  const name = url.pathname.slice(new URL(self.registration.scope).pathname.length);
  if (!files.includes(name) || url.origin != location.origin) return;
  event.respondWith(caches.match(name, {cacheName}).then(kept => kept || fetch(request).then(response => {
    if (response.ok) event.waitUntil(keep(name, response.clone()));
    return response;
  })));
});

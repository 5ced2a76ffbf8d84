// The service worker: keeps every file of one build of the game, so that it
// starts with no network after the first visit. Each build has a cache of
// its own, named after its files. A new build fills its cache completely,
// then waits: it takes over only when a page asks it to as that page starts,
// before any of the game's files is loaded (web/page/page.js), and the old
// build's cache goes then. A page is served from one build's cache, never a
// mix of two.
'use strict';
var VERSION = '@VERSION@';
var FILES = @FILES@;
var CACHE = 'velmoss-' + VERSION;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (f) { return new Request(f, { cache: 'reload' }); }));
  }));
});

self.addEventListener('message', function (event) {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf('velmoss-') === 0 && k !== CACHE; })
                           .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  // The page itself, whatever settings its address carries.
  var scope = new URL(self.registration.scope);
  var asked = request.mode === 'navigate' || url.pathname === scope.pathname ? new URL('index.html', scope).href
                                                                             : url.origin + url.pathname;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(asked).then(function (hit) { return hit || fetch(request); });
  }));
});

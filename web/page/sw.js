// The service worker: keeps every file of one build of the game, so that it
// starts with no network after the first visit. Each build has a cache of
// its own, named after its files; a new build fills its cache completely
// before it takes over, and the old build's cache goes then. A page is
// always served from one build's cache, never a mix.
'use strict';
var VERSION = '@VERSION@';
var FILES = @FILES@;
var CACHE = 'velmoss-' + VERSION;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (f) { return new Request(f, { cache: 'reload' }); }));
  }).then(function () { return self.skipWaiting(); }));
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

// The page's service worker: every file of one build, kept in one cache named after that build, so
// the game plays without the network and never mixes the files of two builds. tools/build-web.sh
// writes the build's version and the files' SHA-256 sums into the copy in the page's folder.
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "tallorder-" + VERSION;
const scope = new URL(self.registration.scope);
const urlOf = (name) => new URL(name, scope).href;
const hex = (bytes) => Array.from(new Uint8Array(bytes), (b) => b.toString(16).padStart(2, "0")).join("");

// One file of this build: a copy the HTTP cache kept from another build is fetched again.
async function fetchChecked(name) {
  for (const mode of ["no-cache", "reload"]) {
    const response = await fetch(urlOf(name), { cache: mode });
    if (!response.ok) throw new Error(`${name}: ${response.status}`);
    const sum = hex(await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer()));
    if (sum === FILES[name]) return response;
  }
  throw new Error(`${name} is not of build ${VERSION}`);
}

// Installing takes the whole build or nothing: a file of another build (the folder updated
// meanwhile) fails the install, and the next visit tries again.
self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const responses = await Promise.all(Object.keys(FILES).map(async (name) => [name, await fetchChecked(name)]));
    const cache = await caches.open(CACHE);
    try {
      for (const [name, response] of responses) await cache.put(urlOf(name), response);
    } catch (e) {
      await caches.delete(CACHE);
      throw e;
    }
  })());
});

// A new build takes over once no page of the old one is open; the old builds' caches go then.
self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith("tallorder-") && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The build's files from the cache first (the page's address with any query is its index.html);
// anything else goes to the network as usual.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length) || "index.html";
  if (!Object.prototype.hasOwnProperty.call(FILES, name)) return;
  event.respondWith((async () => {
    const kept = await caches.open(CACHE).then((cache) => cache.match(urlOf(name)));
    return kept || fetch(request);
  })());
});

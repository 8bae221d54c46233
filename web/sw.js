// Keeps the game's files so a later visit starts without the network. Each build's files live
// in one cache named after the build's version (a hash of every file's content hash); the page
// asks for each file with ?v=VERSION, and is answered from that version's cache only, so a page
// never gets code of one build and data of another. A new build is cached whole and checked
// against its hashes before it takes over; the build before it is kept for pages still open.
'use strict';
const VERSION = '@VERSION@';
const FILES = JSON.parse('@FILES@');  // path under the site -> first 16 hex digits of its SHA-256
const PREFIX = 'splinter-';

async function digest(response) {
  const bytes = await response.clone().arrayBuffer();
  const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(hash.slice(0, 8), (b) => b.toString(16).padStart(2, '0')).join('');
}

// A file as the build made it: fetched past the HTTP cache and checked against its hash, so a
// half-uploaded site is never cached as a whole one.
async function fetchChecked(path) {
  const response = await fetch(new Request(path, {cache: 'no-store'}));
  if (!response.ok) throw new Error(`${path}: HTTP ${response.status}`);
  const got = await digest(response);
  if (got !== FILES[path]) throw new Error(`${path}: content ${got}, expected ${FILES[path]}`);
  return response;
}

async function fill(cache) {
  for (const path of Object.keys(FILES)) {
    const kept = await cache.match(path);
    if (kept && (await digest(kept)) === FILES[path]) continue;
    await cache.put(path, await fetchChecked(path));
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    await fill(await caches.open(PREFIX + VERSION));
    await self.skipWaiting();
  })());
});

// Keeps this build's cache and the one before it (pages of that build may still be open).
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const names = (await caches.keys()).filter((name) => name.startsWith(PREFIX) && name !== PREFIX + VERSION);
    const previous = names.length ? names[names.length - 1] : null;
    await Promise.all(names.filter((name) => name !== previous).map((name) => caches.delete(name)));
    await self.clients.claim();
  })());
});

function pathOf(url) {
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const path = url.pathname.slice(scope.pathname.length);
  return path === '' ? 'index.html' : path;
}

// A file missing from its cache, or damaged there, comes from the network and is put back.
async function answer(request, path, version) {
  const cache = await caches.open(PREFIX + version);
  const kept = await cache.match(path);
  if (kept) {
    if (version !== VERSION || (await digest(kept)) === FILES[path]) return kept;
  }
  const response = await fetch(request);
  if (version === VERSION && response.ok && (await digest(response)) === FILES[path]) {
    await cache.put(path, response.clone());
  }
  return response;
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  const path = pathOf(url);
  if (path === null || !(path in FILES)) return;
  // The page itself comes from the newest build; what it then asks for names its version.
  const version = event.request.mode === 'navigate' ? VERSION : url.searchParams.get('v') || VERSION;
  event.respondWith(answer(event.request, path, version).catch(() => fetch(event.request)));
});

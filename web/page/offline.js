// Keeps the page's files so that it works offline once loaded: each request is answered from
// the network when it can be, and from the last copy otherwise.
const CACHE = 'weapon-editor';
const FILES = ['./', 'index.html', 'app.js', 'editor_host.js', 'game_folder.js', 'key_map.js',
  'screen.js', 'editor.js', 'editor.wasm', 'font.bin'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)));
});

self.addEventListener('fetch', (event) => {
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    try {
      const response = await fetch(event.request);
      if (response.ok && event.request.method === 'GET') {
        await cache.put(event.request, response.clone());
      }
      return response;
    } catch (error) {
      const kept = await cache.match(event.request, { ignoreSearch: true });
      if (kept) return kept;
      throw error;
    }
  })());
});

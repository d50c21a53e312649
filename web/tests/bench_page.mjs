// The page's benchmark: from navigation to ?demo to its first frame, from a key to the end of
// painting its frame (n and l steps), and the gzipped size of what the page loads.
//   node web/tests/bench_page.mjs   (WEB_SITE: the built site, build-web/site by default)
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { openSession, settledScreen, typeKeys } from './browser/page_session.mjs';

const SITE = process.env.WEB_SITE ?? 'build-web/site';
const LOADS = 15;
const STEPS = 200;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const gzipped = (names) =>
  names.reduce((sum, name) =>
    sum + gzipSync(readFileSync(join(SITE, name)), { level: 9 }).length, 0);

const session = await openSession();
const { page } = session;
const firstFrames = [];
for (let load = 0; load < LOADS; ++load) {
  await page.goto(session.url('?demo'));
  await settledScreen(page);
  firstFrames.push(await page.evaluate(() => window.weaponEditorHost.firstFrame));
}
await typeKeys(page, ' ');
await settledScreen(page);
await page.evaluate(() => { window.weaponEditorHost.keyToFrame = []; });
for (let step = 0; step < STEPS; ++step) {
  await typeKeys(page, step % 2 ? 'l' : 'n');
  await settledScreen(page);
}
const keyToFrame = await page.evaluate(() => window.weaponEditorHost.keyToFrame);
await session.close();

const code = readdirSync(SITE).filter((name) => /\.(js|wasm|html)$/.test(name));
console.log(`Page in headless Chromium, ${LOADS} loads and ${STEPS} n/l steps on the demo game:`);
console.log(`  ?demo navigation to first frame, median ${median(firstFrames).toFixed(1)} ms ` +
            `(first load, which makes the demo: ${firstFrames[0].toFixed(1)} ms; goal < 300 ms)`);
console.log(`  key to painted frame, median ${median(keyToFrame).toFixed(3)} ms, ` +
            `max ${Math.max(...keyToFrame).toFixed(3)} ms (goal median < 1 ms)`);
console.log(`  wasm + JavaScript + HTML gzipped: ${(gzipped(code) / 1024).toFixed(1)} KB ` +
            `(goal < 250 KB); font: ${(gzipped(['font.bin']) / 1024).toFixed(1)} KB gzipped, ` +
            `${(readFileSync(join(SITE, 'font.bin')).length / 1024).toFixed(1)} KB raw ` +
            '(goal < 8 KB)');

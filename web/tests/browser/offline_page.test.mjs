// Once loaded, the page works offline: with its server gone, a reload still starts the editor
// on the demo game from the files the page kept.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { sessionPerFile, settledScreen } from './page_session.mjs';

const session = sessionPerFile();

test('the page starts again with its server gone', async () => {
  const { page, server } = session;
  await page.goto(session.url('?demo'));
  const online = await settledScreen(page);
  await page.evaluate(async () => {
    const late = new Promise((_, fail) =>
      setTimeout(() => fail(new Error('the page kept no files for offline use')), 10000));
    const registration = await Promise.race([navigator.serviceWorker.ready, late]);
    const worker = registration.active;
    if (worker.state !== 'activated') {
      await new Promise((done) => worker.addEventListener('statechange', () => {
        if (worker.state === 'activated') done();
      }));
    }
  });
  server.close();
  server.closeAllConnections();
  await page.reload();
  assert.deepEqual(await settledScreen(page), online);
});

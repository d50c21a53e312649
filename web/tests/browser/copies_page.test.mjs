// Where the browser has no folder picker: the player picks the five files, the page edits
// copies in the origin-private file system, and "Save the five files" downloads them with the
// terminal editor's bytes after the same edits.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { assertSameScreens, runSteps, sessionPerFile, settledScreen } from './page_session.mjs';
import { referenceRun } from './reference.mjs';

const STEPS = [' ', 'd', '12\r', 'n'];

const session = sessionPerFile();

test('picked files are edited as copies and saved with the terminal editor\'s bytes', async () => {
  const reference = referenceRun(STEPS);
  const picked = join(session.work, 'picked');
  const saved = join(session.work, 'saved');
  for (const folder of [picked, saved]) mkdirSync(folder);
  const { page } = session;
  await page.evaluateOnNewDocument(() => { delete window.showDirectoryPicker; });
  await page.goto(session.url());
  const demo = referenceRun([]).files;
  const names = Object.keys(demo);
  for (const name of names) writeFileSync(join(picked, name), Uint8Array.from(demo[name]));
  await (await page.$('#pick')).uploadFile(...names.map((name) => join(picked, name)));
  const screens = await runSteps(page, STEPS);
  assertSameScreens(assert, screens, reference, STEPS);

  const cdp = await session.browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior',
                 { behavior: 'allow', downloadPath: saved, eventsEnabled: true });
  const finished = new Promise((done) => {
    let count = 0;
    cdp.on('Browser.downloadProgress', ({ state }) => {
      if (state === 'completed' && ++count === names.length) done();
    });
  });
  await page.click('#save');
  await finished;
  assert.deepEqual(readdirSync(saved).sort(), [...names].sort());
  for (const name of names) {
    assert.deepEqual([...readFileSync(join(saved, name))], reference.files[name], name);
  }

  // Picking the files again makes new copies: the old copies' journal goes with them, so that
  // none of its changes is ever completed in files it was not made to.
  const copiesJournals = () => page.evaluate(async () => {
    const root = await navigator.storage.getDirectory();
    const names = [];
    for await (const name of (await root.getDirectoryHandle('journals')).keys()) names.push(name);
    return names.filter((name) => name.startsWith('picked-game-'));
  });
  assert.equal((await copiesJournals()).length, 1);
  await page.goto(session.url());
  await (await page.$('#pick')).uploadFile(...names.map((name) => join(picked, name)));
  await settledScreen(page);
  assert.deepEqual(await copiesJournals(), []);
});

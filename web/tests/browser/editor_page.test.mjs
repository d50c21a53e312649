// The page on the demo game against the terminal editor on the same game: after each step the
// screen text and cursor equal the terminal editor's, and the files end with the same bytes.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  assertSameScreens, opfsFiles, sessionPerFile, runSteps, settledScreen, typeKeys,
} from './page_session.mjs';
import { referenceRun } from './reference.mjs';

// Past the title, next, last, select weapon 100, two pages of the list and weapon 7 selected
// from it, its name and a value edited, next.
const STEPS = [' ', 'n', 'l', 's', '100\r', 'v', ' ', 's', '7\r', 'a', 'Tiger\r', 'b', '77\r',
  'n'];

const session = sessionPerFile();

test('each screen on the demo game is the terminal editor\'s, and so are the files', async () => {
  const reference = referenceRun(STEPS);
  const { page } = session;
  await page.goto(session.url('?demo'));
  const screens = await runSteps(page, STEPS);
  assertSameScreens(assert, screens, reference, STEPS);
  assert.match(screens.at(-4).rows[3], /Weapon Name: +Tiger$/, 'the name edit shows');
  assert.match(screens.at(-2).rows[4], /Size: +77$/, 'the value edit shows');
  const files = await opfsFiles(page, 'demo-game');
  assert.deepEqual(Object.keys(files).sort(), Object.keys(reference.files).sort());
  for (const name of Object.keys(reference.files)) {
    assert.ok(files[name].length === reference.files[name].length &&
              files[name].every((byte, at) => byte === reference.files[name][at]),
              `${name} holds the terminal editor's bytes`);
  }
});

test('q ends the run and the demo starts it again; Ctrl+C at a prompt ends it all', async () => {
  const { page } = session;
  await page.goto(session.url('?demo'));
  const title = await settledScreen(page);
  await runSteps(page, [' ']);
  await typeKeys(page, 'q');
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('ended'));
  await page.click('#demo');
  assert.deepEqual(await settledScreen(page), title);
  await runSteps(page, [' ', 's']);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Control');
  await page.waitForFunction(
    () => document.getElementById('status').textContent.includes('Ctrl+C'));
  assert.ok(await page.$eval('#demo', (button) => button.disabled), 'the page says to reload');
});

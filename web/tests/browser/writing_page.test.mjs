// While an edit is being written the page shows it, and leaving the page asks first.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  holdNationCloses, runSteps, sessionPerFile, settledScreen, typeKeys,
} from './page_session.mjs';

const session = sessionPerFile();

test('a write under way is shown, and leaving the page meanwhile asks first', async () => {
  const { browser } = session;
  const page = await browser.newPage();
  await page.goto(session.url('?demo'));
  await runSteps(page, [' ', 'c']);
  await page.evaluate(holdNationCloses);
  await typeKeys(page, '5\r');
  await page.waitForSelector('#writing', { visible: true });
  const asked = new Promise((done) => page.once('dialog', (dialog) => {
    done(dialog.type());
    dialog.dismiss();
  }));
  await page.close({ runBeforeUnload: true });
  assert.equal(await asked, 'beforeunload');
  // The five files' closes are let go one by one: the write shows until the last.
  for (let file = 0; file < 5; ++file) {
    await page.waitForFunction(() => window.heldCloses() === 1);
    assert.equal(await page.evaluate(() => document.body.dataset.writing), '1', `file ${file}`);
    await page.evaluate(() => window.releaseCloses());
  }
  const screen = await settledScreen(page);
  assert.match(screen.rows[5], /Unknown AP: +5$/);
  assert.ok(await page.$eval('#writing', (element) => element.hidden));
  await page.close();
});

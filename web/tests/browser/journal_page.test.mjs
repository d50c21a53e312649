// The page's writes go through the editor's one writer: an edit lands in all five files of the
// demo game and is kept in the game's change journal in the origin-private file system; a tab
// closed while an edit is half written leaves the journal saying so, and the next opening of
// the game puts the files back as they agreed before the edit. Two player's folders of one name
// are two games, with a journal each.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  holdNationCloses, opfsFiles, runSteps, sessionPerFile, typeKeys,
} from './page_session.mjs';

const DEMO = 'demo-game';
const JOURNALS = 'journals';

const session = sessionPerFile();

// The journals' text by file name.
async function journals(page) {
  return page.evaluate(async (name) => {
    const root = await navigator.storage.getDirectory();
    const folder = await root.getDirectoryHandle(name);
    const texts = {};
    for await (const [entry, handle] of folder.entries()) {
      texts[entry] = await (await handle.getFile()).text();
    }
    return texts;
  }, JOURNALS);
}

const values = (files) => Object.values(files).map((bytes) => bytes.join());

test('an edit lands in all five files and in the game\'s journal', async () => {
  const page = await session.browser.newPage();
  await page.goto(session.url('?demo'));
  await runSteps(page, [' ', 'c']);
  const before = await opfsFiles(page, DEMO);
  const [screen] = (await runSteps(page, ['77\r'])).slice(-1);
  assert.match(screen.rows[5], /Unknown AP: +77$/);
  const after = await opfsFiles(page, DEMO);
  assert.equal(Object.keys(after).length, 5);
  assert.equal(new Set(values(after)).size, 1, 'the five files agree');
  assert.notDeepEqual(after, before);
  const texts = Object.values(await journals(page));
  assert.equal(texts.length, 1, 'one journal for the demo game');
  const id = texts[0].match(/\nchange id=(\d+) /)[1];
  assert.match(texts[0], new RegExp(`\\nend id=${id} outcome=done`));
  await page.close();
});

test('a tab closed in the middle of an edit: the next opening puts the files back', async () => {
  const { browser } = session;
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(holdNationCloses);
  await page.goto(session.url('?demo'));
  await runSteps(page, [' ', 'c']);
  const before = await opfsFiles(page, DEMO);
  await typeKeys(page, '5\r');
  // The first file takes the edit; the tab is closed while the second is being written.
  await page.waitForFunction(() => window.heldCloses() === 1);
  await page.evaluate(() => window.releaseCloses());
  await page.waitForFunction(() => window.heldCloses() === 1);
  const halfWay = await opfsFiles(page, DEMO);
  assert.equal(new Set(values(halfWay)).size, 2, 'one file holds the edit, the others not');
  const [journal] = Object.values(await journals(page));
  const id = journal.match(/\nchange id=(\d+) [^\n]*\n?$/)[1];
  await page.close();

  const next = await browser.newPage();
  await next.goto(session.url('?demo'));
  // The editor completes the change once past its title, as it opens the files for writing.
  const [, screen] = await runSteps(next, [' ']);
  assert.deepEqual(await opfsFiles(next, DEMO), before, 'the files agree as before the edit');
  assert.match(screen.rows.join('\n'), /cut short/);
  const [completed] = Object.values(await journals(next));
  assert.match(completed, new RegExp(`\\nend id=${id} outcome=rolled-back`));
  await next.close();
});

test('two folders of one name keep a journal each', async () => {
  const page = await session.browser.newPage();
  await page.evaluateOnNewDocument(() => {
    // The picker's stand-in gives the folder Game of the origin-private folder `?pick=` names.
    window.showDirectoryPicker = async () => {
      const root = await navigator.storage.getDirectory();
      const pick = new URLSearchParams(location.search).get('pick');
      const parent = await root.getDirectoryHandle(pick);
      return parent.getDirectoryHandle('Game');
    };
  });
  await page.goto(session.url());
  const demo = await opfsFiles(page, DEMO);
  await page.evaluate(async (files) => {
    const root = await navigator.storage.getDirectory();
    for (const parent of ['one', 'two']) {
      const folder = await (await root.getDirectoryHandle(parent, { create: true }))
        .getDirectoryHandle('Game', { create: true });
      for (const [name, bytes] of Object.entries(files)) {
        const writable = await (await folder.getFileHandle(name, { create: true }))
          .createWritable();
        await writable.write(new Uint8Array(bytes));
        await writable.close();
      }
    }
  }, demo);
  const before = Object.keys(await journals(page));
  for (const parent of ['one', 'two']) {
    await page.goto(session.url(`?pick=${parent}`));
    await page.click('#folder');
    await runSteps(page, [' ', 'c', '9\r']);
  }
  const added = Object.entries(await journals(page)).filter(([name]) => !before.includes(name));
  assert.equal(added.length, 2, 'a journal for each folder');
  for (const [name, text] of added) {
    assert.match(name, /^folder_Game_\d+-/);
    assert.match(text, /\nend id=\d+ outcome=done/);
  }
  await page.close();
});

// "Open game folder" on a folder whose OBMA refuses to be written: the page edits the other
// files and names OBMA as the terminal editor does for a write-protected OBMA, and a second tab
// on the same folder is refused while the first edits it. The folder picker's dialog cannot be
// driven headless: the picker gives a folder of the origin-private file system instead.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { assertSameScreens, opfsFiles, sessionPerFile, runSteps } from './page_session.mjs';
import { referenceRun } from './reference.mjs';

const FOLDER = 'my-game';
const REFUSING = 'OBMA';
const STEPS = [' ', 'c', '99\r', 'n'];

const session = sessionPerFile();

// In every page: the picker's stand-in, and OBMA's writable refused as a locked file's is.
function standIns(folder, refusing) {
  window.showDirectoryPicker = async () =>
    (await navigator.storage.getDirectory()).getDirectoryHandle(folder);
  const createWritable = FileSystemFileHandle.prototype.createWritable;
  FileSystemFileHandle.prototype.createWritable = function (options) {
    if (this.name === refusing) {
      return Promise.reject(new DOMException('refused', 'NoModificationAllowedError'));
    }
    return createWritable.call(this, options);
  };
}

test('a refused file is named as the terminal editor names it, the others take the edit',
  async () => {
    const reference = referenceRun(STEPS, [], [REFUSING]);
    const { page, browser } = session;
    await page.goto(session.url());
    await page.evaluate(async (folder, files) => {
      const root = await navigator.storage.getDirectory();
      const directory = await root.getDirectoryHandle(folder, { create: true });
      for (const [name, bytes] of Object.entries(files)) {
        const writable = await (await directory.getFileHandle(name, { create: true }))
          .createWritable();
        await writable.write(new Uint8Array(bytes));
        await writable.close();
      }
    }, FOLDER, referenceRun([]).files);
    await page.evaluateOnNewDocument(standIns, FOLDER, REFUSING);
    await page.goto(session.url());
    await page.click('#folder');
    const screens = await runSteps(page, STEPS);
    assertSameScreens(assert, screens, reference, STEPS);
    assert.match(screens[3].rows.join('\n'), new RegExp(REFUSING), 'the refused file is named');
    assert.deepEqual(await opfsFiles(page, FOLDER), reference.files);

    const second = await browser.newPage();
    await second.evaluateOnNewDocument(standIns, FOLDER, REFUSING);
    await second.goto(session.url());
    await second.click('#folder');
    await second.waitForFunction(
      () => document.getElementById('status').textContent.includes('another tab'));
    await second.close();
  });

// What the page's browser tests share: the built page served on a free port of 127.0.0.1, and
// headless Chromium (the system's, never a downloaded one) on a fresh profile, driven by
// puppeteer-core.
import { accessSync, constants } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { after, before } from 'node:test';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { serve } from '../serve.mjs';

const SITE = process.env.WEB_SITE ?? 'build-web/site';

// The browser: CHROMIUM when set, otherwise `chromium` found on the PATH.
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const folder of (process.env.PATH ?? '').split(delimiter)) {
    const candidate = join(folder, 'chromium');
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {
      // Not in this folder.
    }
  }
  throw new Error('no chromium on the PATH (make test-web installs it)');
}

export async function openSession() {
  const server = await serve(SITE);
  const profile = await mkdtemp(join(tmpdir(), 'weapon-editor-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), args, headless: true });
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600, deviceScaleFactor: 1 });
  return {
    server,
    browser,
    page,
    url: (query = '') => `${server.url}index.html${query}`,
    async close() {
      await browser.close();
      server.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

// The session of a test file, opened before its tests and closed after them, with a temporary
// folder (`work`) of its own.
export function sessionPerFile() {
  const session = {};
  before(async () => {
    Object.assign(session, await openSession());
    session.work = await mkdtemp(join(tmpdir(), 'weapon-editor-test-'));
  });
  after(async () => {
    await session.close();
    await rm(session.work, { recursive: true, force: true });
  });
  return session;
}

// The page's screen text and cursor once the editor waits for a key with every key taken.
export async function settledScreen(page) {
  await page.waitForFunction(() => {
    const mirror = document.getElementById('screen-text');
    const data = mirror.dataset;
    return data.waiting === '1' && (data.keysPushed ?? '0') === (data.keysTaken ?? '0');
  }, { timeout: 10000 });
  return page.evaluate(() => {
    const mirror = document.getElementById('screen-text');
    const [row, column] = mirror.dataset.cursor.split(',').map(Number);
    return { rows: mirror.textContent.split('\n').slice(0, 25), cursor: { row, column } };
  });
}

// Types keys as the reference program takes them: characters, with "\r" as Enter. A character
// no key of the test's keyboard layout gives arrives as a key event with that key text, as a
// player's layout (or a compose key) would give it.
export async function typeKeys(page, keys) {
  for (const key of keys) {
    if (key === '\r') await page.keyboard.press('Enter');
    else if (key === '\x1b') await page.keyboard.press('Escape');
    else if (key >= ' ' && key <= '~') await page.keyboard.type(key);
    else {
      await page.evaluate((text) => document.activeElement.dispatchEvent(
        new KeyboardEvent('keydown', { key: text, code: 'KeyX', bubbles: true })), key);
    }
  }
}

// Runs the steps on the page from its current screen: the screen after each.
export async function runSteps(page, steps) {
  const screens = [await settledScreen(page)];
  for (const keys of steps) {
    await typeKeys(page, keys);
    screens.push(await settledScreen(page));
  }
  return screens;
}

// Checks each screen's rows and cursor against the reference's.
export function assertSameScreens(assert, screens, reference, steps) {
  assert.equal(screens.length, reference.screens.length);
  screens.forEach((screen, index) => {
    const expected = reference.screens[index];
    const what = index === 0 ? 'the title' : `after ${JSON.stringify(steps[index - 1])}`;
    assert.deepEqual(screen.rows, expected.rows, `the screen ${what}`);
    assert.deepEqual(screen.cursor, expected.cursor, `the cursor ${what}`);
  });
}

// The files of a folder of the origin-private file system, as byte arrays by name.
export async function opfsFiles(page, folder) {
  return page.evaluate(async (name) => {
    const root = await navigator.storage.getDirectory();
    const directory = await root.getDirectoryHandle(name);
    const files = {};
    for await (const [entry, handle] of directory.entries()) {
      files[entry] = [...new Uint8Array(await (await handle.getFile()).arrayBuffer())];
    }
    return files;
  }, folder);
}

// Holds the close (the moment the bytes go in) of every nation file's writable until the test
// lets it go; the journal's own writes go through.
export function holdNationCloses() {
  const createWritable = FileSystemFileHandle.prototype.createWritable;
  FileSystemFileHandle.prototype.createWritable = async function (options) {
    const writable = await createWritable.call(this, options);
    writable.nationFile = this.name.startsWith('OB');
    return writable;
  };
  const close = FileSystemWritableFileStream.prototype.close;
  const held = [];
  window.heldCloses = () => held.length;
  window.releaseCloses = () => held.splice(0).forEach((release) => release());
  FileSystemWritableFileStream.prototype.close = function () {
    if (!this.nationFile) return close.call(this);
    return new Promise((release) => held.push(release)).then(() => close.call(this));
  };
}
